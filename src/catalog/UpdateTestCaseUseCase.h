#pragma once

#include <optional>
#include <string>

#include "catalog/CatalogWritePath.h"
#include "domain/TestCase.h"
#include "support/AppLogger.h"

namespace kelvora {

class TestCaseRepositoryProtocol;

// Edits title, description and script of a stored test case locally and queues an "update"
// row that carries the stored version as the base of the backend's version check. Blocking.
class UpdateTestCaseUseCase {
public:
    UpdateTestCaseUseCase(TestCaseRepositoryProtocol& repository, CatalogLocalWrite localWrite,
                          AppLogger logger = AppLogger("UpdateTestCaseUseCase"));

    // Returns the test case as stored. AppError.validation for a blank title, AppError.database
    // when no test case has the id, the store's errors otherwise; nothing is written then.
    TestCase execute(const Uuid& id, const std::string& title, const std::string& description,
                     const std::optional<std::string>& script);

private:
    TestCaseRepositoryProtocol& repository_;
    CatalogLocalWrite localWrite_;
    AppLogger logger_;
};

} // namespace kelvora
