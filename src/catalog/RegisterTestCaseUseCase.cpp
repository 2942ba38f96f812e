/*
 * Creates a test case by one of two routes after trimming its input. If the caller's id already
 * names a stored case, the backend is called first and its answer is stored. Otherwise a pending
 * case is inserted together with a queued create row, and the backend is not contacted here.
 */
#include "catalog/RegisterTestCaseUseCase.h"

#include "persistence/TestCaseRepositoryProtocol.h"
#include "support/AppError.h"
#include "support/Text.h"
#include "team/TeamApiClientProtocol.h"
#include "team/sync/TeamRecordMapping.h"

namespace kelvora {

RegisterTestCaseUseCase::RegisterTestCaseUseCase(TeamApiClientProtocol& apiClient,
                                                 TestCaseRepositoryProtocol& repository, CatalogLocalWrite localWrite,
                                                 CurrentUserIdProvider currentUserIdProvider, AppLogger logger)
    : apiClient_(apiClient), repository_(repository), localWrite_(localWrite),
      currentUserIdProvider_(std::move(currentUserIdProvider)), logger_(std::move(logger)) {}

TestCase RegisterTestCaseUseCase::execute(const std::optional<Uuid>& clientId, const std::string& title,
                                          const std::string& description, const std::optional<std::string>& script,
                                          const TestedApplication& application,
                                          const std::optional<std::string>& createdVia, std::stop_token stop) {
    const std::string trimmedTitle = text::trimWhitespaceAndNewlines(title);
    if (trimmedTitle.empty()) throw AppError::validation("Test case title must not be empty");
    const std::string trimmedDescription = text::trimWhitespaceAndNewlines(description);
    const auto trimmedScript = catalog::trimmedOrNone(script);
    // Without a client id the repository is not asked, and the local route follows.
    const bool alreadyStored = clientId && repository_.fetch(*clientId).has_value();

    // The fields are positional. At this point the id is the caller's and may be absent; the
    // server route sends it as it is, while the local route replaces it below.
    CreateTestCaseRequestDTO request{trimmedTitle,       catalog::nonEmpty(trimmedDescription),
                                     trimmedScript,      application.id,
                                     application.appName, clientId,
                                     createdVia};

    if (alreadyStored) {
        logger_.info("Creating Test Case on server — title=" + trimmedTitle + ", appId=" + application.id.toString());
        TestCaseDTO created;
        try {
            created = apiClient_.createTestCase(request, stop);
        } catch (const std::exception& e) {
            logger_.error(std::string("createTestCase network call failed: ") + e.what());
            throw;
        }
        // What is stored and returned comes from the backend's answer, not from the arguments.
        auto stored = makeTestCase(created);
        try {
            repository_.insert(stored);
        } catch (const std::exception& e) {
            logger_.error(std::string("insert failed after successful POST: ") + e.what());
            // A separate message, because the backend already has the case by now: the caller
            // should not read this as a failed creation.
            throw AppError::database(std::string("Saved on server but failed to cache locally: ") + e.what());
        }
        logger_.info("Test Case created — id=" + stored.id.toString() + " ownerID=" + catalog::orNil(stored.ownerID));
        return stored;
    }

    // An id given by the caller is kept. With none given, the generated one takes its place in the
    // request, the test case and the outbox row alike.
    const Uuid id = clientId.value_or(Uuid::generate());
    // Must come before `encode`, or a case created without a client id would be queued with a
    // payload that lacks its id.
    request.id = id;
    const std::string payload = request.encode();
    TestCase testCase(id, trimmedTitle, trimmedDescription, trimmedScript, application.id, application.appName,
                      localWrite_.clock().now());
    // The current user is recorded as owner at once, before the backend has confirmed anything.
    testCase.ownerID = catalog::currentUserId(currentUserIdProvider_);
    testCase.createdVia = createdVia;
    testCase.version = 0;
    testCase.syncStateRaw = std::string(toRaw(EntitySyncState::pending));

    logger_.info("Creating Test Case locally — title=" + trimmedTitle + ", clientId=" + id.toString());
    // Insert and outbox row belong to one commit, so the case is not stored as pending without the
    // row that will send it.
    localWrite_.commit([&] {
        repository_.insert(testCase);
        return QueuedCatalogChange{TeamOutboxEntityType::testCase, id, TeamOutboxOperation::create, payload};
    });
    return testCase;
}

} // namespace kelvora
