#pragma once

#include "catalog/CatalogWritePath.h"
#include "support/AppLogger.h"
#include "support/Uuid.h"

namespace kelvora {

class TestCaseRepositoryProtocol;

// Brings a test case back from the archive locally and queues a "restore" row. Blocking.
class RestoreTestCaseUseCase {
public:
    RestoreTestCaseUseCase(TestCaseRepositoryProtocol& repository, CatalogLocalWrite localWrite,
                           AppLogger logger = AppLogger("RestoreTestCaseUseCase"));

    // Does not ask whether the case is archived. AppError.database when no test case has the id.
    void execute(const Uuid& id);

private:
    TestCaseRepositoryProtocol& repository_;
    CatalogLocalWrite localWrite_;
    AppLogger logger_;
};

} // namespace kelvora
