#include "catalog/SoftDeleteTestCaseUseCase.h"

#include "persistence/TestCaseRepositoryProtocol.h"

namespace kelvora {

SoftDeleteTestCaseUseCase::SoftDeleteTestCaseUseCase(TestCaseRepositoryProtocol& repository,
                                                     CatalogLocalWrite localWrite,
                                                     CurrentUserIdProvider currentUserIdProvider, AppLogger logger)
    : repository_(repository), localWrite_(localWrite), currentUserIdProvider_(std::move(currentUserIdProvider)),
      logger_(std::move(logger)) {}

void SoftDeleteTestCaseUseCase::execute(const Uuid& id) {
    const auto archivedBy = catalog::currentUserId(currentUserIdProvider_);
    localWrite_.commit([&] {
        auto testCase = repository_.fetch(id);
        if (!testCase) catalog::throwTestCaseNotFound(id);
        testCase->syncStateRaw = std::string(toRaw(EntitySyncState::pending));
        repository_.save(*testCase);
        repository_.setArchived(id, true, localWrite_.clock().now(), archivedBy);
        return QueuedCatalogChange{TeamOutboxEntityType::testCase, id, TeamOutboxOperation::archive, {}};
    });
    logger_.info("Test case " + id.toString() + " archived locally, mutation queued");
}

} // namespace kelvora
