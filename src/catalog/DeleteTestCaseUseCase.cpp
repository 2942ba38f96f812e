/*
 * Removes a test case in two steps, backend first and local row second, and only the second can
 * make the call fail once the case has been found.
 */
#include "catalog/DeleteTestCaseUseCase.h"

#include "catalog/CatalogWritePath.h"
#include "persistence/TestCaseRepositoryProtocol.h"
#include "support/AppError.h"
#include "team/TeamApiClientProtocol.h"

namespace kelvora {

DeleteTestCaseUseCase::DeleteTestCaseUseCase(TeamApiClientProtocol& apiClient, TestCaseRepositoryProtocol& repository,
                                             AppLogger logger)
    : apiClient_(apiClient), repository_(repository), logger_(std::move(logger)) {}

void DeleteTestCaseUseCase::execute(const Uuid& id, std::stop_token stop) {
    if (!repository_.fetch(id)) catalog::throwTestCaseNotFound(id);
    // Any standard exception from the request is swallowed here, so a case unknown to the backend
    // can still be removed locally.
    try {
        apiClient_.archiveTestCase(id, stop);
    } catch (const std::exception& e) {
        logger_.info("server delete skipped for " + id.toString() + " (likely local-only orphan): " + e.what());
    }
    try {
        repository_.remove(id);
    } catch (const std::exception& e) {
        logger_.error("local delete failed for " + id.toString() + ": " + e.what());
        // Wraps the repository's error in a database error and keeps its text at the end of the
        // message.
        throw AppError::database(std::string("Could not delete the test case locally: ") + e.what());
    }
    logger_.info("Broken test case " + id.toString() + " permanently deleted");
}

} // namespace kelvora
