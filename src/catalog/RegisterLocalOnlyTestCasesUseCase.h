#pragma once

#include <atomic>
#include <cstdint>
#include <stop_token>

#include "support/AppLogger.h"

namespace kelvora {

class TeamApiClientProtocol;
class TeamOutboxRepositoryProtocol;
class TestCaseRepositoryProtocol;

// A repair pass: creates on the backend, under their own ids, the unarchived test cases that
// have no owner, and stores the backend's answers onto them. Cases still on their way through
// the outbox (pending, or with a queued row) are left to the drain, so none is created twice.
// Blocking; one pass at a time.
class RegisterLocalOnlyTestCasesUseCase {
public:
    RegisterLocalOnlyTestCasesUseCase(TeamApiClientProtocol& apiClient, TestCaseRepositoryProtocol& repository,
                                      const TeamOutboxRepositoryProtocol& outbox,
                                      AppLogger logger = AppLogger("RegisterLocalOnlyTestCases"));

    // The number of cases registered and saved. Never throws; a call made while a pass runs
    // returns 0 at once.
    std::int64_t execute(std::stop_token stop = {}) noexcept;

private:
    std::int64_t run(std::stop_token stop);

    TeamApiClientProtocol& apiClient_;
    TestCaseRepositoryProtocol& repository_;
    const TeamOutboxRepositoryProtocol& outbox_;
    AppLogger logger_;
    std::atomic<bool> running_{false};
};

} // namespace kelvora
