/*
 * Moves a test case to ready in the local store and hands the backend's share of the work to the
 * outbox. A first read settles the cases that need no write, then the change and its queued row go
 * through one commit.
 */
#include "catalog/PublishTestCaseUseCase.h"

#include "persistence/TestCaseRepositoryProtocol.h"
#include "support/AppError.h"

namespace kelvora {

PublishTestCaseUseCase::PublishTestCaseUseCase(TestCaseRepositoryProtocol& repository, CatalogLocalWrite localWrite,
                                               AppLogger logger)
    : repository_(repository), localWrite_(localWrite), logger_(std::move(logger)) {}

void PublishTestCaseUseCase::execute(const Uuid& id) {
    auto testCase = repository_.fetch(id);
    if (!testCase) catalog::throwTestCaseNotFound(id);
    // Leaving before the commit means that publishing a ready case twice queues no second row and
    // does not set it back to pending.
    if (testCase->status() == TestEntityStatus::ready) {
        logger_.info("publish — id=" + id.toString() + " already READY, no-op");
        return;
    }
    localWrite_.commit([&] {
        // Read again inside the transaction so that a concurrent edit is not overwritten.
        testCase = repository_.fetch(id);
        if (!testCase) catalog::throwTestCaseNotFound(id);
        testCase->statusRaw = std::string(toRaw(TestEntityStatus::ready));
        testCase->syncStateRaw = std::string(toRaw(EntitySyncState::pending));
        try {
            repository_.save(*testCase);
        } catch (const std::exception& e) {
            logger_.error(std::string("save() failed on local promote: ") + e.what());
            throw AppError::database(std::string("Failed to mark the test case READY locally: ") + e.what());
        }
        // The payload is empty: the row names just the case and the operation.
        return QueuedCatalogChange{TeamOutboxEntityType::testCase, id, TeamOutboxOperation::publish, {}};
    });
    logger_.info("Test case " + id.toString() + " promoted locally — queued publish for the server");
}

} // namespace kelvora
