#pragma once

#include <string>

#include "catalog/TeamCollectionTraits.h"
#include "support/AppLogger.h"

namespace kelvora {

// Renames a test suite and replaces its description locally, queuing an "update" row; every
// other field stays. Blocking.
class UpdateTestSuiteUseCase {
public:
    UpdateTestSuiteUseCase(TestSuiteRepositoryProtocol& repository, CatalogLocalWrite localWrite,
                           AppLogger logger = AppLogger("UpdateTestSuiteUseCase"));

    // The changed suite, pending. Throws AppError.validation for an empty name, AppError.database
    // when the suite is not stored, the store's errors.
    TestSuite execute(const Uuid& id, const std::string& name, const std::string& description);

private:
    TestSuiteRepositoryProtocol& repository_;
    CatalogLocalWrite localWrite_;
    AppLogger logger_;
};

} // namespace kelvora
