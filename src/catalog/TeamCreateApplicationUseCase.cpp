#include "catalog/TeamCreateApplicationUseCase.h"

#include "persistence/TestedApplicationRepositoryProtocol.h"
#include "support/Text.h"
#include "team/TeamApiError.h"
#include "team/records/CatalogueRequestRecords.h"

namespace kelvora {

TeamCreateApplicationUseCase::TeamCreateApplicationUseCase(TestedApplicationRepositoryProtocol& repository,
                                                           CatalogLocalWrite localWrite,
                                                           CurrentUserIdProvider currentUserIdProvider,
                                                           AppLogger logger)
    : repository_(repository), localWrite_(localWrite), currentUserIdProvider_(std::move(currentUserIdProvider)),
      logger_(std::move(logger)) {}

TestedApplication TeamCreateApplicationUseCase::execute(const std::string& name, const std::string& tag,
                                                        const std::string& description) {
    const Uuid id = Uuid::generate();
    const CreateApplicationRequestDTO request{name, catalog::nonEmpty(tag), catalog::nonEmpty(description), id};
    const std::string payload = request.encode();
    const std::string foldedName = text::foldCase(name);

    TestedApplication application;
    localWrite_.commit([&] {
        for (const auto& active : repository_.fetchAll(false)) {
            if (text::foldCase(active.appName) == foldedName) {
                logger_.info("Create rejected locally — duplicate name '" + name + "'");
                throw TeamApiError::duplicateName();
            }
        }
        application = TestedApplication(id, name, tag, description, localWrite_.clock().now());
        application.ownerID = catalog::currentUserId(currentUserIdProvider_);
        application.version = 0;
        application.syncStateRaw = std::string(toRaw(EntitySyncState::pending));
        logger_.info("Creating team application locally: " + name + " (clientId=" + id.toString() + ")");
        repository_.insert(application);
        return QueuedCatalogChange{TeamOutboxEntityType::testedApplication, id, TeamOutboxOperation::create, payload};
    });
    return application;
}

} // namespace kelvora
