#pragma once

#include <string>

#include "catalog/CatalogWritePath.h"
#include "support/AppLogger.h"
#include "support/Uuid.h"

namespace kelvora {

class TestedApplicationRepositoryProtocol;

// Changes name, tag and description of a tested application locally and queues an "update"
// row carrying the local version as the base of the backend's check. Blocking.
class TeamUpdateApplicationUseCase {
public:
    TeamUpdateApplicationUseCase(TestedApplicationRepositoryProtocol& repository, CatalogLocalWrite localWrite,
                                 AppLogger logger = AppLogger("TeamUpdateApplicationUseCase"));

    // AppError.database "Application not found locally. Try refreshing." for an unknown id;
    // the store's errors unchanged. The caller reads the changed application from the store.
    void execute(const Uuid& id, const std::string& name, const std::string& tag, const std::string& description);

private:
    TestedApplicationRepositoryProtocol& repository_;
    CatalogLocalWrite localWrite_;
    AppLogger logger_;
};

} // namespace kelvora
