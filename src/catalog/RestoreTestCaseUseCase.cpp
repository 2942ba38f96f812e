/*
 * Takes a test case out of the archive in the local store, marks it pending and queues the
 * matching change, all within one commit.
 */
#include "catalog/RestoreTestCaseUseCase.h"

#include "persistence/TestCaseRepositoryProtocol.h"

namespace kelvora {

RestoreTestCaseUseCase::RestoreTestCaseUseCase(TestCaseRepositoryProtocol& repository, CatalogLocalWrite localWrite,
                                               AppLogger logger)
    : repository_(repository), localWrite_(localWrite), logger_(std::move(logger)) {}

void RestoreTestCaseUseCase::execute(const Uuid& id) {
    localWrite_.commit([&] {
        // Read inside the commit, so the copy saved below is current; an unknown id throws before
        // the first write.
        auto testCase = repository_.fetch(id);
        if (!testCase) catalog::throwTestCaseNotFound(id);
        testCase->syncStateRaw = std::string(toRaw(EntitySyncState::pending));
        // The saved copy was read before the archive change, so it is written first and
        // `setArchived` has the last word.
        repository_.save(*testCase);
        repository_.setArchived(id, false, std::nullopt, std::nullopt);
        return QueuedCatalogChange{TeamOutboxEntityType::testCase, id, TeamOutboxOperation::restore, {}};
    });
    logger_.info("Test case " + id.toString() + " restored locally, mutation queued");
}

} // namespace kelvora
