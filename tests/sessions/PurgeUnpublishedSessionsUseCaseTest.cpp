// The purge's choice of sessions and its counting, with a scripted backend deletion. The same
// purge against the local backend lives in tests/tools/backend.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "persistence/ModelStore.h"
#include "persistence/PersistentTestSessionArtifactRepository.h"
#include "persistence/TestCaseRepository.h"
#include "persistence/TestSessionRepository.h"
#include "sessions/PurgeUnpublishedSessionsUseCase.h"
#include "support/FileUtil.h"
#include "team/TeamApiError.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

// The signed-in user unless a test changes it; kOther stands for somebody else's sessions.
const Uuid kMe = Uuid::fromString("11111111-0000-4000-8000-000000000001");
const Uuid kOther = Uuid::fromString("22222222-0000-4000-8000-000000000002");

// Stores sessions of chosen ownership and publication state, then runs the purge with a deletion
// callback that records each id and can be told to throw.
class PurgeTest : public ::testing::Test {
protected:
    struct Spec {
        std::optional<std::string> owner;
        std::optional<std::string> caseStatus; // none: no test case id; "missing": an id not stored
        // An empty list stores no artifact rows at all.
        std::vector<std::string> artifactStatuses;
        bool hidden = false;
    };

    // Stores one session with its optional test case and artifacts and returns its id. Each call
    // is dated a minute after the one before, so newest first means the reverse of the order of
    // the calls.
    Uuid stored(const Spec& spec) {
        createdAt += std::chrono::minutes(1);
        TestSession s(Uuid::generate(), Platform::iOS, "Shop", "Shop.ipa", Uuid::generate(), Uuid::generate(),
                      TestSessionStatus::completed, createdAt);
        s.ownerID = spec.owner;
        s.isHidden = spec.hidden;
        if (spec.caseStatus) {
            s.testCaseId = Uuid::generate();
            // For "missing" the session keeps its test case id, but no such test case is inserted,
            // leaving a reference that leads nowhere.
            if (*spec.caseStatus != "missing") {
                TestCase c(*s.testCaseId, "Login", "", std::nullopt, std::nullopt, "Shop", createdAt);
                c.statusRaw = *spec.caseStatus;
                testCases.insert(c);
            }
        }
        sessions.insert(s);
        std::vector<TestSessionArtifact> rows;
        for (const auto& status : spec.artifactStatuses) {
            TestSessionArtifact a;
            a.id = Uuid::generate();
            a.sessionId = s.id;
            a.kindRaw = "log";
            a.createdAt = createdAt;
            a.syncStatusRaw = status;
            rows.push_back(a);
        }
        if (!rows.empty()) artifacts.upsert(rows);
        return s.id;
    }

    // Builds a new use case on each call. The lambdas read user, failures and online when they
    // run, so a test may change them at any point before execute.
    PurgeUnpublishedSessionsUseCase purge() {
        return PurgeUnpublishedSessionsUseCase({sessions, testCases, artifacts, [this] { return user; },
                                                [this](const Uuid& id) {
                                                    // Recorded before a scripted failure is thrown, so
                                                    // deleted lists attempts, not successes.
                                                    deleted.push_back(id);
                                                    // Looks the id up without operator[], which would
                                                    // add an empty function for it; calling that would
                                                    // throw.
                                                    if (const auto it = failures.find(id); it != failures.end())
                                                        it->second();
                                                },
                                                [this] { return online; }});
    }

    TempDir dir{"kelvora-purge"};
    ModelStore store{ModelStore::storeFile("local", dir.path())};
    TestSessionRepository sessions{store};
    TestCaseRepository testCases{store};
    PersistentTestSessionArtifactRepository artifacts{store};
    TimePoint createdAt{};
    std::optional<Uuid> user = kMe;
    bool online = true;
    std::vector<Uuid> deleted;
    // Maps a session id to a function that throws the wanted error; ids without an entry are
    // deleted normally.
    std::map<Uuid, std::function<void()>> failures;
};

// Eight sessions are stored and the first four qualify. Draft cases, dangling case ids, artifacts
// that were never uploaded and hidden sessions all still count as unpublished. One uploaded
// artifact is enough to spare a session, even when another is pending.
TEST_F(PurgeTest, DeletesOnlyTheUsersUnpublishedSessionsNewestFirst) {
    const auto mine = stored({kMe.toString(), std::nullopt, {}});
    const auto lowerCaseOwner = stored({kMe.toLowerString(), "draft", {"pending", "failed"}});
    const auto noOwner = stored({std::nullopt, "missing", {"localOnly"}});
    const auto hidden = stored({kMe.toString(), std::nullopt, {}, true});
    stored({kOther.toString(), std::nullopt, {}});               // another user's
    stored({"not-a-uuid", std::nullopt, {}});                    // not UUID text: not the signed-in user's
    stored({kMe.toString(), "ready", {}});                       // published case
    stored({kMe.toString(), "draft", {"pending", "uploaded"}}); // an uploaded artifact

    testing::LogCapture log;
    const auto counts = purge().execute();
    EXPECT_EQ(deleted, (std::vector<Uuid>{hidden, noOwner, lowerCaseOwner, mine}));
    // Four candidates, four deleted, none failed.
    EXPECT_EQ(counts, (PurgeUnpublishedSessionsUseCase::Counts{4, 4, 0}));
    EXPECT_TRUE(log.contains("INFO", "PurgeUnpublishedSessions",
                             "🧹 purged unpublished session " + lowerCaseOwner.toString() + " from backend"));
    // All eight are still stored, the hidden one included, because the purge deletes through the
    // callback only.
    EXPECT_EQ(sessions.fetchAll(true).size(), 8u); // nothing local changes
}

// With nobody signed in, a session owned by a UUID is left alone, while one without an owner, or
// whose owner text is no UUID, is purged. With a user signed in, such owner text spares the
// session instead.
TEST_F(PurgeTest, WithoutSignedInUserOnlyOwnersThatAreNoUuidCount) {
    user = std::nullopt;
    stored({kMe.toString(), std::nullopt, {}});
    const auto foreignText = stored({"legacy-owner", std::nullopt, {}});
    const auto noOwner = stored({std::nullopt, std::nullopt, {}});
    purge().execute();
    EXPECT_EQ(deleted, (std::vector<Uuid>{noOwner, foreignText}));
}

// An error for one session is counted and logged, and the purge moves on to the next.
TEST_F(PurgeTest, CountsEveryAnswerAndNeverStops) {
    const auto ok = stored({std::nullopt, std::nullopt, {}});
    const auto absent = stored({std::nullopt, std::nullopt, {}});
    const auto serverError = stored({std::nullopt, std::nullopt, {}});
    const auto offline = stored({std::nullopt, std::nullopt, {}});
    // A 404 means the session is already absent from the backend, so it counts as deleted.
    failures[absent] = [] { throw TeamApiError::notFound(); };
    failures[serverError] = [] { throw TeamApiError::serverError(500); };
    failures[offline] = [] { throw std::runtime_error("The network connection was lost."); };

    testing::LogCapture log;
    const auto counts = purge().execute();
    // The two newest sessions fail first, yet the two older ones are still tried.
    EXPECT_EQ(deleted, (std::vector<Uuid>{offline, serverError, absent, ok}));
    // Of four candidates, ok and absent make two deleted; serverError and offline make two failed.
    EXPECT_EQ(counts, (PurgeUnpublishedSessionsUseCase::Counts{4, 2, 2}));
    EXPECT_EQ(counts.candidates, counts.deleted + counts.failed);
    EXPECT_TRUE(log.contains("DEBUG", "PurgeUnpublishedSessions",
                             "🧹 session " + absent.toString() + " not on backend (404) — nothing to purge"));
    // The exact list shows that the 404 raises no warning and that the warnings follow the order
    // of deletion.
    EXPECT_EQ(log.messages("WARN", "PurgeUnpublishedSessions"),
              (std::vector<std::string>{
                  "🧹 purge failed for " + offline.toString() + ": The network connection was lost. — серверный GC подчистит",
                  "🧹 purge failed for " + serverError.toString() + ": " +
                      TeamApiError::serverError(500).what() + " — серверный GC подчистит"}));
    EXPECT_TRUE(log.contains("INFO", "PurgeUnpublishedSessions", "🧹 purged unpublished session " + ok.toString() + " from backend"));
}

// A qualifying session is stored, so the zero counts come from the skipped run and not from an
// empty store.
TEST_F(PurgeTest, AnUnavailableBackendSkipsEverything) {
    online = false;
    stored({std::nullopt, std::nullopt, {}});
    testing::LogCapture log;
    EXPECT_EQ(purge().execute(), (PurgeUnpublishedSessionsUseCase::Counts{0, 0, 0}));
    EXPECT_TRUE(deleted.empty());
    EXPECT_EQ(log.messages("WARN", "PurgeUnpublishedSessions"),
              std::vector<std::string>{"🧹 purge skipped — backend unavailable; серверный GC подчистит"});
}

} // namespace
} // namespace kelvora
