#pragma once

#include <optional>
#include <stop_token>
#include <string>

#include "catalog/CatalogWritePath.h"
#include "domain/TestCase.h"
#include "domain/TestedApplication.h"
#include "support/AppLogger.h"

namespace kelvora {

class TeamApiClientProtocol;
class TestCaseRepositoryProtocol;

// Creates a test case of the team. Local first: a pending draft and a queued "create" row;
// only a client id that already names a stored test case sends the create to the backend
// first and stores its answer. Blocking; call it on a worker thread.
class RegisterTestCaseUseCase {
public:
    RegisterTestCaseUseCase(TeamApiClientProtocol& apiClient, TestCaseRepositoryProtocol& repository,
                            CatalogLocalWrite localWrite, CurrentUserIdProvider currentUserIdProvider,
                            AppLogger logger = AppLogger("RegisterTestCaseUseCase"));

    // Returns the test case as stored. Throws AppError.validation for a blank title, the
    // store's errors, and on the server path the client's errors unchanged.
    TestCase execute(const std::optional<Uuid>& clientId, const std::string& title, const std::string& description,
                     const std::optional<std::string>& script, const TestedApplication& application,
                     const std::optional<std::string>& createdVia, std::stop_token stop = {});

    const CatalogLocalWrite& localWrite() const { return localWrite_; }

private:
    TeamApiClientProtocol& apiClient_;
    TestCaseRepositoryProtocol& repository_;
    CatalogLocalWrite localWrite_;
    CurrentUserIdProvider currentUserIdProvider_;
    AppLogger logger_;
};

} // namespace kelvora
