#pragma once

#include <stop_token>

#include "support/AppLogger.h"
#include "support/Uuid.h"

namespace kelvora {

class TeamApiClientProtocol;
class TestCaseRepositoryProtocol;

// Deletes a broken test case for good: asks the backend to archive it (a failure there only
// logs, since the case most likely never reached it), then deletes the local row. Queues
// nothing. Blocking.
class DeleteTestCaseUseCase {
public:
    DeleteTestCaseUseCase(TeamApiClientProtocol& apiClient, TestCaseRepositoryProtocol& repository,
                          AppLogger logger = AppLogger("DeleteTestCaseUseCase"));

    // AppError.database when no test case has the id (before any request) or the local delete
    // fails.
    void execute(const Uuid& id, std::stop_token stop = {});

private:
    TeamApiClientProtocol& apiClient_;
    TestCaseRepositoryProtocol& repository_;
    AppLogger logger_;
};

} // namespace kelvora
