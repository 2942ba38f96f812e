#pragma once

#include "catalog/CatalogWritePath.h"
#include "support/AppLogger.h"
#include "support/Uuid.h"

namespace kelvora {

class TestCaseRepositoryProtocol;

// Marks a draft test case ready locally and queues a "publish" row. Blocking.
class PublishTestCaseUseCase {
public:
    PublishTestCaseUseCase(TestCaseRepositoryProtocol& repository, CatalogLocalWrite localWrite,
                           AppLogger logger = AppLogger("PublishTestCaseUseCase"));

    // A case that is already ready is left alone. AppError.database when no test case has the id.
    void execute(const Uuid& id);

private:
    TestCaseRepositoryProtocol& repository_;
    CatalogLocalWrite localWrite_;
    AppLogger logger_;
};

} // namespace kelvora
