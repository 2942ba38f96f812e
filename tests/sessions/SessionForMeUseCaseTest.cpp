// The local road of archiving and restoring a session for the signed-in user. The remote road
// runs against the local backend (tests/tools/backend).
#include <gtest/gtest.h>

#include "catalog/CatalogTestSupport.h"
#include "persistence/ModelStoreError.h"
#include "persistence/TestSessionRepository.h"
#include "sessions/ArchiveSessionForMeUseCase.h"
#include "sessions/RestoreSessionForMeUseCase.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

const Uuid kSessionForMeUseCaseMe = Uuid::fromString("11111111-0000-4000-8000-000000000001");
const Uuid kSessionForMeUseCaseOther = Uuid::fromString("22222222-0000-4000-8000-000000000002");
const Uuid kThird = Uuid::fromString("33333333-0000-4000-8000-000000000003");

// Both use cases run over the store, outbox, drain and api that CatalogTest provides, so one test
// can watch the session, the queue and the remote calls together. The two use cases are built from
// deps(), which reads the repository, so that member has to stay declared ahead of them.
class SessionForMeUseCaseTest : public testing::CatalogTest {
protected:
    SessionForMeUseCase::Dependencies deps() {
        return {api, sessions, store, &outbox, &drain, [] { return std::optional<std::string>(kSessionForMeUseCaseMe.toString()); },
                clock};
    }
    // The list of archiving users is set before the insert, so the stored session already carries
    // it and each test chooses its own starting list.
    Uuid storedSession(std::vector<Uuid> archivedBy = {}) {
        TestSession s(Uuid::generate(), Platform::iOS, "Shop", "Shop.ipa", Uuid::generate(), Uuid::generate(),
                      TestSessionStatus::completed, clock.now());
        s.setArchivedByUserIds(archivedBy);
        sessions.insert(s);
        return s.id;
    }
    // Returns the operation names in queue order and, on the way, checks what each row must have
    // in common: no payload, no attempt yet and no retry time. The queue time is compared with the
    // clock at the moment of the call, so call this before moving the clock.
    std::vector<std::string> operations() {
        std::vector<std::string> out;
        for (const auto& row : queuedRows()) {
            EXPECT_EQ(row.entityTypeRaw, "TEST_SESSION");
            EXPECT_EQ(row.payloadJSON, "");
            EXPECT_EQ(row.attempts, 0);
            EXPECT_EQ(row.nextRetryAt, std::nullopt);
            EXPECT_EQ(row.queuedAt, clock.now());
            out.push_back(row.operationRaw);
        }
        return out;
    }

    TestSessionRepository sessions{store, clock};
    ArchiveSessionForMeUseCase archive{deps()};
    RestoreSessionForMeUseCase restore{deps()};
};

TEST_F(SessionForMeUseCaseTest, ArchivingTwiceKeepsOneIdAndQueuesTwoRows) {
    const auto id = storedSession({kSessionForMeUseCaseOther});
    testing::LogCapture log;
    archive.execute(id);
    // The first call turns the list from Other into Other, Me. The second finds the user there and
    // leaves the list alone, yet still queues a row and asks for another drain, hence two of each
    // below.
    archive.execute(id);

    const auto stored = sessions.fetch(id).value();
    EXPECT_EQ(stored.archivedByUserIds(), (std::vector<Uuid>{kSessionForMeUseCaseOther, kSessionForMeUseCaseMe}));
    EXPECT_EQ(stored.syncStateRaw, "pending");
    EXPECT_FALSE(stored.isArchived); // the session-wide archive stays as it was
    EXPECT_EQ(operations(), (std::vector<std::string>{"archiveForMe", "archiveForMe"}));
    for (const auto& row : queuedRows()) EXPECT_EQ(row.entityId, id);
    EXPECT_EQ(drain.requests.load(), 2);
    EXPECT_EQ(log.messages("INFO", "ArchiveSessionForMeUseCase"),
              std::vector<std::string>(2, "Session " + id.toString() + " archived for current user locally, mutation queued"));
    EXPECT_EQ(api.requestCount(), 0u);
}

TEST_F(SessionForMeUseCaseTest, RestoringRemovesEveryCopyOfTheUserAndAlwaysQueuesARow) {
    // The user is not in this list, so there is nothing to remove. The session must still become
    // pending and get its row.
    const auto never = storedSession({kSessionForMeUseCaseOther, kThird});
    testing::LogCapture log;
    restore.execute(never);
    EXPECT_EQ(sessions.fetch(never)->archivedByUserIds(), (std::vector<Uuid>{kSessionForMeUseCaseOther, kThird}));
    EXPECT_EQ(sessions.fetch(never)->syncStateRaw, "pending");
    EXPECT_TRUE(log.contains("INFO", "RestoreSessionForMeUseCase",
                             "Session " + never.toString() + " restored for current user locally, mutation queued"));

    // The user appears twice here. Both copies go and the others keep their order: Me, Other, Me,
    // Third becomes Other, Third.
    const auto twice = storedSession({kSessionForMeUseCaseMe, kSessionForMeUseCaseOther, kSessionForMeUseCaseMe, kThird});
    restore.execute(twice);
    EXPECT_EQ(sessions.fetch(twice)->archivedByUserIds(), (std::vector<Uuid>{kSessionForMeUseCaseOther, kThird}));
    EXPECT_EQ(operations(), (std::vector<std::string>{"restoreForMe", "restoreForMe"}));
    EXPECT_EQ(drain.requests.load(), 2);
}

TEST_F(SessionForMeUseCaseTest, AFailedRowInsertLeavesTheSessionAsItWas) {
    const auto id = storedSession({kSessionForMeUseCaseOther});
    const auto before = sessions.fetch(id).value();
    // The flag stays set for the whole loop, so each use case meets the same failure. The session
    // is compared as a whole with its earlier copy, which shows that its change does not outlive a
    // row that could not be queued.
    outbox.failEnqueue = true;
    for (auto* useCase : std::vector<SessionForMeUseCase*>{&archive, &restore}) {
        EXPECT_THROW(useCase->execute(id), ModelStoreError);
        EXPECT_EQ(sessions.fetch(id), before);
    }
    expectNothingQueued();
}

TEST_F(SessionForMeUseCaseTest, AnUnknownSessionFailsBeforeAnyChange) {
    for (auto* useCase : std::vector<SessionForMeUseCase*>{&archive, &restore}) {
        // The id is freshly generated and never inserted, so the lookup fails before a row is
        // written or a request sent.
        const auto error = testing::appErrorOf([&] { useCase->execute(Uuid::generate()); });
        EXPECT_EQ(error.kind(), AppError::Kind::validation);
        EXPECT_STREQ(error.what(), "Validation Error: Test session not found.");
    }
    expectNothingQueued();
    EXPECT_EQ(api.requestCount(), 0u);
}

} // namespace
} // namespace kelvora
