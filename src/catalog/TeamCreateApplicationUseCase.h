#pragma once

#include <string>

#include "catalog/CatalogWritePath.h"
#include "domain/TestedApplication.h"
#include "support/AppLogger.h"

namespace kelvora {

class TestedApplicationRepositoryProtocol;

// Registers a tested application locally (pending, version 0) and queues a "create" row. A
// name that an active application already carries, ignoring letter case, is refused; the
// check and the insert share one transaction, so two creates at once cannot both pass it.
// Blocking.
class TeamCreateApplicationUseCase {
public:
    TeamCreateApplicationUseCase(TestedApplicationRepositoryProtocol& repository, CatalogLocalWrite localWrite,
                                 CurrentUserIdProvider currentUserIdProvider,
                                 AppLogger logger = AppLogger("TeamCreateApplicationUseCase"));

    // The texts are taken as given (the caller trims and refuses an empty name). Throws
    // TeamApiError.duplicateName, or the store's errors; nothing is written then.
    TestedApplication execute(const std::string& name, const std::string& tag, const std::string& description);

private:
    TestedApplicationRepositoryProtocol& repository_;
    CatalogLocalWrite localWrite_;
    CurrentUserIdProvider currentUserIdProvider_;
    AppLogger logger_;
};

} // namespace kelvora
