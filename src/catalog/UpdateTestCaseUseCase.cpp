/*
 * Edits the text fields of a stored test case and queues the matching update. Input is trimmed and
 * checked first, then the lambda given to commit fetches the record, encodes the request, changes
 * the fields, saves and returns the queued change. The record edited inside the lambda is also
 * what the caller gets back.
 */
#include "catalog/UpdateTestCaseUseCase.h"

#include "persistence/TestCaseRepositoryProtocol.h"
#include "support/AppError.h"
#include "support/Text.h"
#include "team/records/CatalogueRequestRecords.h"

namespace kelvora {

UpdateTestCaseUseCase::UpdateTestCaseUseCase(TestCaseRepositoryProtocol& repository, CatalogLocalWrite localWrite,
                                             AppLogger logger)
    : repository_(repository), localWrite_(localWrite), logger_(std::move(logger)) {}

TestCase UpdateTestCaseUseCase::execute(const Uuid& id, const std::string& title, const std::string& description,
                                        const std::optional<std::string>& script) {
    const std::string trimmedTitle = text::trimWhitespaceAndNewlines(title);
    // Tested after trimming and before the commit starts, so a title of spaces alone fails without
    // a fetch.
    if (trimmedTitle.empty()) throw AppError::validation("Test case title must not be empty");
    const std::string trimmedDescription = text::trimWhitespaceAndNewlines(description);
    const auto trimmedScript = catalog::trimmedOrNone(script);

    // Declared out here so that the log line and the return value can use what the lambda loaded
    // and changed.
    TestCase testCase;
    localWrite_.commit([&] {
        auto stored = repository_.fetch(id);
        if (!stored) catalog::throwTestCaseNotFound(id);
        testCase = std::move(*stored);
        // The stored version goes out unchanged: the backend checks the edit against it.
        const UpdateTestCaseRequestDTO request{trimmedTitle,
                                               catalog::nonEmpty(trimmedDescription),
                                               trimmedScript,
                                               testCase.applicationId,
                                               catalog::nonEmpty(testCase.applicationName),
                                               testCase.version};
        // Encoded before the save, so an error while encoding leaves the repository unwritten. The
        // application id and name in it come from the stored record, as this edit does not touch
        // them.
        std::string payload = request.encode();
        testCase.title = trimmedTitle;
        testCase.testDescription = trimmedDescription;
        testCase.testScript = trimmedScript;
        testCase.updatedAt = localWrite_.clock().now();
        // Set on the record itself, so the new texts and the pending state go out in one save.
        testCase.syncStateRaw = std::string(toRaw(EntitySyncState::pending));
        repository_.save(testCase);
        return QueuedCatalogChange{TeamOutboxEntityType::testCase, id, TeamOutboxOperation::update,
                                   std::move(payload)};
    });
    logger_.info("Test Case " + id.toString() + " updated locally (clientVersion=" + std::to_string(testCase.version) +
                 "), mutation queued");
    return testCase;
}

} // namespace kelvora
