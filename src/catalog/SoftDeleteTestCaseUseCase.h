#pragma once

#include "catalog/CatalogWritePath.h"
#include "support/AppLogger.h"
#include "support/Uuid.h"

namespace kelvora {

class TestCaseRepositoryProtocol;

// Archives a test case locally (archived and hidden, pending) and queues an "archive" row.
// Blocking.
class SoftDeleteTestCaseUseCase {
public:
    SoftDeleteTestCaseUseCase(TestCaseRepositoryProtocol& repository, CatalogLocalWrite localWrite,
                              CurrentUserIdProvider currentUserIdProvider,
                              AppLogger logger = AppLogger("SoftDeleteTestCaseUseCase"));

    // AppError.database when no test case has the id; the store's errors unchanged.
    void execute(const Uuid& id);

private:
    TestCaseRepositoryProtocol& repository_;
    CatalogLocalWrite localWrite_;
    CurrentUserIdProvider currentUserIdProvider_;
    AppLogger logger_;
};

} // namespace kelvora
