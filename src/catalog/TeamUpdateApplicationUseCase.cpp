#include "catalog/TeamUpdateApplicationUseCase.h"

#include "persistence/TestedApplicationRepositoryProtocol.h"
#include "support/AppError.h"
#include "team/records/CatalogueRequestRecords.h"

namespace kelvora {

TeamUpdateApplicationUseCase::TeamUpdateApplicationUseCase(TestedApplicationRepositoryProtocol& repository,
                                                           CatalogLocalWrite localWrite, AppLogger logger)
    : repository_(repository), localWrite_(localWrite), logger_(std::move(logger)) {}

void TeamUpdateApplicationUseCase::execute(const Uuid& id, const std::string& name, const std::string& tag,
                                           const std::string& description) {
    std::int64_t version = 0;
    localWrite_.commit([&] {
        auto application = repository_.fetch(id);
        if (!application) {
            logger_.error("update() — local row missing for id=" + id.toString());
            throw AppError::database("Application not found locally. Try refreshing.");
        }
        version = application->version;
        const UpdateApplicationRequestDTO request{name, catalog::nonEmpty(tag), catalog::nonEmpty(description),
                                                  version};
        std::string payload = request.encode();
        application->appName = name;
        application->tag = tag;
        application->appDescription = description;
        application->updatedAt = localWrite_.clock().now();
        application->syncStateRaw = std::string(toRaw(EntitySyncState::pending));
        repository_.save(*application);
        return QueuedCatalogChange{TeamOutboxEntityType::testedApplication, id, TeamOutboxOperation::update,
                                   std::move(payload)};
    });
    logger_.info("Application " + id.toString() + " updated locally (clientVersion=" + std::to_string(version) +
                 "), mutation queued");
}

} // namespace kelvora
