// The sign-out's purge of unpublished sessions against the local backend: which sessions it
// deletes, and how each answer counts.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "SignedInTeamClient.h"
#include "persistence/ModelStore.h"
#include "persistence/PersistentTestSessionArtifactRepository.h"
#include "persistence/TestCaseRepository.h"
#include "persistence/TestSessionRepository.h"
#include "sessions/PurgeUnpublishedSessionsUseCase.h"
#include "support/DateTime.h"
#include "testing/LogCapture.h"

namespace kelvora::backend::testing {
namespace {

using kelvora::testing::LogCapture;

class PurgeUnpublishedBackendTest : public ::testing::Test {
protected:
    // The ids come back in the order the users were listed. `signedIn` is optional because it
    // needs them and so cannot be built with the other members. The client asks `reachable`
    // through the callback, so a test can change it after sign-in.
    PurgeUnpublishedBackendTest() {
        const auto seeded = backend.server().seed(
            nlohmann::json{{"users", {{{"email", "me@kelvora.local"}}, {{"email", "mate@kelvora.local"}}}}}.dump());
        me = Uuid::fromString(seeded.userIds[0]);
        mate = Uuid::fromString(seeded.userIds[1]);
        orgId = seeded.orgId;
        signedIn.emplace(backend, backend.signIn(seeded.userIds[0], seeded.orgId), clock, [this] { return reachable; });
    }

    // A session stored here and, when `onBackend`, on the backend too.
    Uuid session(const Uuid& owner, bool onBackend, const std::string& caseStatus = "draft",
                 const std::string& artifactStatus = "pending") {
        const Uuid id = Uuid::generate();
        // Each session is a minute younger than the one before, starting at 09:01, which gives the
        // purge a definite order to work in.
        createdAt += std::chrono::minutes(1);
        TestSession s(id, Platform::android, "Shop", "Shop.apk", Uuid::generate(), Uuid::generate(),
                      TestSessionStatus::completed, createdAt);
        s.ownerID = owner.toString();
        // A case of its own for each session, so `caseStatus` decides about this session and no
        // other.
        s.testCaseId = Uuid::generate();
        TestCase c(*s.testCaseId, "Login", "", std::nullopt, std::nullopt, "Shop", createdAt);
        c.statusRaw = caseStatus;
        testCases.insert(c);
        sessions.insert(s);
        TestSessionArtifact a;
        a.id = Uuid::generate();
        a.sessionId = id;
        a.kindRaw = "log";
        a.createdAt = createdAt;
        a.syncStatusRaw = artifactStatus;
        artifacts.upsert({a});
        if (onBackend)
            backend.server().seed(nlohmann::json{{"organization", {{"id", orgId}}},
                                                 {"testSessions",
                                                  {{{"id", id.toString()}, {"ownerId", owner.toString()},
                                                    {"platform", "android"}, {"createdAt", formatIso8601(createdAt, true)}}}}}
                                      .dump());
        return id;
    }
    // The callbacks read `me`, `online` and the client when they run, so a change of a flag takes
    // effect even for a purge built earlier. The delete is a real request through the signed-in
    // client, and its failures are left for the use case to sort.
    PurgeUnpublishedSessionsUseCase purge() {
        return PurgeUnpublishedSessionsUseCase(
            {sessions, testCases, artifacts, [this] { return std::optional<Uuid>(me); },
             [this](const Uuid& id) { signedIn->client().deleteTestSessionPermanently(id); }, [this] { return online; }});
    }
    // Covers the journal from the start of the test: a second purge adds to the first one's
    // entries, and its last request is at the back.
    std::vector<std::string> deletions() {
        std::vector<std::string> out;
        for (const auto& e : backend.server().journal())
            if (e.method == "DELETE") out.push_back(e.path + " " + std::to_string(e.status));
        return out;
    }
    // Without a leading slash, so the same text serves as the path of a fault and matches a
    // journal entry.
    static std::string permanent(const Uuid& id) { return "api/v1/test-sessions/" + id.toString() + "/permanent"; }

    BackendHarness backend;
    Uuid me, mate;
    std::string orgId;
    ManualClock clock;
    // Two separate switches: `online` is what the use case is told about the backend, `reachable`
    // is what the API client is told when it is about to send.
    bool reachable = true;
    bool online = true;
    std::optional<SignedInTeamClient> signedIn;
    TempDir dir{"kelvora-purge-backend"};
    // The directory, the store and the repositories must stay in this order, as each is built on
    // the one before and destroyed ahead of it.
    ModelStore store{ModelStore::storeFile("local", dir.path())};
    TestSessionRepository sessions{store};
    TestCaseRepository testCases{store};
    PersistentTestSessionArtifactRepository artifacts{store};
    TimePoint createdAt = *parseIso8601("2025-03-01T09:00:00Z");
};

TEST_F(PurgeUnpublishedBackendTest, DeletesTheUnpublishedSessionsAndCountsEveryAnswer) {
    const auto unpublished = session(me, true);
    session(me, true, "ready");              // its case is published
    session(me, true, "draft", "uploaded");  // an artifact is uploaded
    session(mate, true);                     // a teammate's
    const auto absent = session(me, false);  // never reached the backend
    const auto broken = session(me, true);
    Fault f;
    f.method = "DELETE";
    f.path = permanent(broken);
    f.status = 500;
    backend.server().faults().add(f);

    LogCapture log;
    const auto counts = purge().execute();
    // Three sessions are asked for, two count as purged and one as failed. The 404 counts with the
    // 204, since a session absent from the backend needs no purge.
    EXPECT_EQ(counts, (PurgeUnpublishedSessionsUseCase::Counts{3, 2, 1}));
    // Newest first: `broken` is from 09:06, `absent` from 09:05 and `unpublished` from 09:01. The
    // failure comes first and does not stop the other two, and the single 500 shows that it was
    // not retried.
    EXPECT_EQ(deletions(), (std::vector<std::string>{permanent(broken) + " 500", permanent(absent) + " 404",
                                                     permanent(unpublished) + " 204"}));
    // Gone on the backend; a second purge finds it absent there.
    const auto again = purge().execute();
    // The local sessions are still there, so the same three are asked for again. The fault is used
    // up: `broken` is now deleted, the other two answer 404, and all three count as purged.
    EXPECT_EQ(again, (PurgeUnpublishedSessionsUseCase::Counts{3, 3, 0}));
    EXPECT_EQ(deletions().back(), permanent(unpublished) + " 404");
    EXPECT_TRUE(log.contains("DEBUG", "PurgeUnpublishedSessions",
                             "🧹 session " + absent.toString() + " not on backend (404) — nothing to purge"));
    EXPECT_TRUE(log.mentions("PurgeUnpublishedSessions", "🧹 purge failed for " + broken.toString() + ": "));
    // The purge works on the backend only; all six sessions stay in the local store.
    EXPECT_EQ(sessions.fetchAll(true).size(), 6u);
}

TEST_F(PurgeUnpublishedBackendTest, AnOfflineBackendIsNeitherAskedNorCounted) {
    session(me, true);
    online = false;
    // The first zero shows that the session was not even counted as a candidate for this run.
    EXPECT_EQ(purge().execute(), (PurgeUnpublishedSessionsUseCase::Counts{0, 0, 0}));
    EXPECT_TRUE(deletions().empty());

    // Reported online, but no request gets through: every deletion fails, none is retried.
    online = true;
    reachable = false;
    // With the session from the offline part there are now two candidates, so both fail: {2, 0,
    // 2}. The journal stays empty because neither request arrived.
    session(me, true);
    EXPECT_EQ(purge().execute(), (PurgeUnpublishedSessionsUseCase::Counts{2, 0, 2}));
    EXPECT_TRUE(deletions().empty());
}

} // namespace
} // namespace kelvora::backend::testing
