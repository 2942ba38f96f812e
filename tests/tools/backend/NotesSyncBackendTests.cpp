// Authoring notes against the local backend: its notes routes, and two machines whose stores
// meet there through the team sync cycle.
#include <gtest/gtest.h>

#include "BackendHarness.h"
#include "SignedInTeamClient.h"
#include "config/AppSignals.h"
#include "notes/AuthoringNotesRepository.h"
#include "notes/AuthoringNotesStore.h"
#include "notes/NotesSyncEngine.h"
#include "persistence/ModelStore.h"
#include "support/DateTime.h"
#include "support/UserDefaults.h"
#include "team/TeamApiClient.h"
#include "team/sync/TeamSyncService.h"
#include "testing/LogCapture.h"

namespace kelvora::backend::testing {
namespace {

using namespace std::chrono_literals;
using kelvora::testing::LogCapture;
using nlohmann::json;

// Fixed, so paths, seeds and faults can all be built from the same id before any request is made.
const std::string kApp = "0F8FAD5B-D9CB-469F-A165-70867728950E";

// One machine of the member: its own session, model store, notes and team sync.
struct Machine {
    // Members are built in declaration order, whatever the order of this list: `api` refers to the
    // client inside `signedIn`, and the repository, notes and engine must exist before `sync` is
    // handed the engine. Moving a member up or down can leave a later one built on something that
    // does not exist yet. Two machines share the backend, the member and the clock; the store,
    // defaults and signals are their own.
    Machine(BackendHarness& backend, const BackendHarness::Member& member, ManualClock& clock)
        : signedIn(backend, member, clock), api(signedIn.client()), repository(store, clock),
          notes(repository, api, clock), engine(api, repository, clock),
          sync(TeamSyncService::Dependencies{api, store, defaults, clock, nullptr, nullptr, &engine, {}, &signals}) {}

    std::optional<AuthoringNotesTopicEntity> topic(const std::string& slug) {
        return repository.topicEntity(Uuid::fromString(kApp), slug);
    }
    // Tries the backend at once. When that request fails the call throws, yet the text stays in
    // the local store marked as pending, which is what the next sync cycle pushes.
    AuthoringNotesTopicResult write(const std::string& slug, const std::string& body) {
        return notes.writeTopic(Uuid::fromString(kApp), slug, body, std::nullopt, std::nullopt);
    }

    SignedInTeamClient signedIn;
    TeamApiClient& api;
    TempDir dir{"kelvora-notes-machine"};
    ModelStore store{ModelStore::storeFile("local", dir.path())};
    UserDefaults defaults{dir / "defaults.json"};
    AppSignals signals;
    AuthoringNotesRepository repository;
    AuthoringNotesStore notes;
    NotesSyncEngine engine;
    TeamSyncService sync;
};

class NotesSyncBackendTest : public ::testing::Test {
protected:
    // Runs after both machines are built, so they are already signed in when the application
    // appears. The second seed names the same organization, which puts the teammate in the
    // member's team; `userIds` holds the users of that seed, so its front is the teammate.
    NotesSyncBackendTest() {
        backend.server().seed(json{{"organization", {{"id", member.orgId}}},
                                   {"users", {{{"email", "member@kelvora.local"}}}},
                                   {"applications", {{{"id", kApp}, {"appName", "Shop"}}}}}
                                  .dump());
        teammate = backend.server()
                       .seed(json{{"organization", {{"id", member.orgId}}}, {"users", {{{"email", "mate@kelvora.local"}}}}}
                                 .dump())
                       .userIds.front();
    }

    // Stages "offline" for single requests: the next `count` matching ones get a 500, later ones
    // reach the route again. With the default of 1, a write fails and the retry in the following
    // cycle goes through.
    void fail(const std::string& method, const std::string& path, int count = 1) {
        backend.server().faults().add(Fault{method, path, 500, R"({"errorCode":"INTERNAL_ERROR"})", 0ms, count, 1.0});
    }
    // Has no leading slash, the form that faults and journal entries use. `put` adds the slash
    // itself; other direct requests must do so too.
    static std::string topicPath(const std::string& slug) {
        return "api/v1/applications/" + kApp + "/authoring-notes/topics/" + slug;
    }
    HttpReply put(const std::string& path, const json& body) {
        return backend.send("PUT", "/" + path, body, member.accessToken);
    }
    // Reads the backend's own counter, not a machine's copy of it. Only one application is asked
    // for, so its index is the first entry.
    std::int64_t revision() {
        const auto index = backend.get("/api/v1/authoring-notes/indexes?appIds=" + kApp, member.accessToken).json();
        return index["indexes"][0]["notesRevision"].get<std::int64_t>();
    }

    BackendHarness backend{[](BackendOptions& o) { o.journalContent = true; }};
    BackendHarness::Member member = backend.seedMember();
    std::string teammate;
    ManualClock clock{*parseIso8601("2026-03-01T12:00:00Z")};
    // Both sign in as the same member, so a difference between them can only come from their local
    // state. They need `backend`, `member` and `clock` above them.
    Machine a{backend, member, clock};
    Machine b{backend, member, clock};
    LogCapture log;
};

TEST_F(NotesSyncBackendTest, RoutesKeepVersionsRevisionsAndLimits) {
    const auto id = Uuid::generate().toString();
    ASSERT_EQ(put(topicPath("login"), {{"notes", "v1"}, {"id", id}}).status, 200);
    EXPECT_EQ(revision(), 1);
    // A retried push: the stored version, no new revision.
    const auto retried = put(topicPath("login"), {{"notes", "v1 again"}, {"id", id}});
    // The repeated push carries another text on purpose: getting "v1" back shows that the repeat
    // is recognised by its id and that its body is ignored.
    EXPECT_EQ(retried.json()["notes"], "v1");
    EXPECT_EQ(retried.json()["id"], id);
    EXPECT_EQ(revision(), 1);

    // "login" and t0 to t18 make 20 topics, all accepted. The 21st is refused with 409.
    for (int i = 0; i < 19; ++i)
        ASSERT_EQ(put(topicPath("t" + std::to_string(i)), {{"notes", "x"}, {"id", Uuid::generate().toString()}}).status,
                  200);
    EXPECT_EQ(put(topicPath("one-too-many"), {{"notes", "x"}, {"id", Uuid::generate().toString()}}).status, 409);
    // 16385 is one byte more than 16 * 1024 = 16384. The topic already exists, so the limit on the
    // number of topics, reached just above, is not what refuses this one.
    EXPECT_EQ(put(topicPath("login"), {{"notes", std::string(16385, 'x')}, {"id", Uuid::generate().toString()}}).status,
              413);

    // The application's own id and 100 random ones make 101, one more than a request may ask for.
    // The whole request is refused, not cut down to the first 100.
    std::string ids = kApp;
    for (int i = 0; i < 100; ++i) ids.append(",").append(Uuid::generate().toString());
    EXPECT_EQ(backend.get("/api/v1/authoring-notes/indexes?appIds=" + ids, member.accessToken).status, 400);

    // The id sent is not that of the stored version, so nothing is deleted. The refusal comes as a
    // normal JSON answer with a reason, which lets a client tell it from a failed request.
    const auto declined = backend.send("DELETE", "/" + topicPath("login") + "?ifMatchId=" + Uuid::generate().toString(),
                                       nullptr, member.accessToken);
    EXPECT_EQ(declined.json()["deleted"], false);
    EXPECT_EQ(declined.json()["reason"], "ID_MISMATCH");

    // A teammate's change is one more revision, and shows in the sync feed.
    const auto before = revision();
    const auto theirs = json::parse(backend.server().writeNotesTopicAs(teammate, kApp, "login", "theirs"));
    EXPECT_EQ(theirs["updatedBy"], teammate);
    EXPECT_EQ(revision(), before + 1);
    EXPECT_EQ(json::parse(backend.server().deleteNotesTopicAs(teammate, kApp, "login"))["deleted"], true);
    // A delete counts up just as a write does. A machine that compares revisions therefore notices
    // a topic that has gone, though there is no new text to see.
    EXPECT_EQ(revision(), before + 2);
    // The feed gives the value after both changes, before + 2, so a machine that was away for
    // several changes needs just this number to know that it is behind.
    const auto page = backend.get("/api/v1/sync?limit=1000", member.accessToken).json();
    EXPECT_EQ(page["notesRevisions"][0]["notesRevision"], before + 2);
}

// Follows one topic through a delayed push, a download and a conflict. Both machines finish a
// cycle before any note exists, so what they fetch later is due to the changes made here.
TEST_F(NotesSyncBackendTest, TwoMachinesMeetThroughTheSyncCycle) {
    a.sync.runSyncCycle();
    b.sync.runSyncCycle();

    // A writes offline; its next cycle pushes the edit.
    fail("PUT", topicPath("login"));
    EXPECT_ANY_THROW(a.write("login", "Use the test account."));
    a.sync.runSyncCycle();
    EXPECT_TRUE(log.mentions("TeamSyncService", "📝 pushed 1 pending authoring-notes topic(s) and 0 delete(s)"));
    // The backend's id for the version is now known and the pending mark is gone, so a further
    // cycle has nothing left to push for this topic.
    ASSERT_TRUE(a.topic("login")->serverId);
    EXPECT_FALSE(a.topic("login")->pendingPushSince);

    // B sees the revision in its pull and downloads.
    b.sync.runSyncCycle();
    ASSERT_TRUE(b.topic("login"));
    EXPECT_EQ(b.topic("login")->notes, "Use the test account.");
    // Sharing the version id matters for the next part: B's delete will name this id as the
    // version it means to remove.
    EXPECT_EQ(b.topic("login")->serverId, a.topic("login")->serverId);
    EXPECT_TRUE(log.mentions("TeamSyncService", "authoringNotes=1 downloaded, 0 deleted, 1 apps reconciled"));

    // B deletes while offline; A edits meanwhile; A's newer version survives and returns to B.
    fail("DELETE", topicPath("login"));
    // The call throws, but the topic is gone locally and the delete stays owed as a tombstone. The
    // fault is used up here, so the next attempt reaches the route.
    EXPECT_ANY_THROW(b.notes.deleteTopic(Uuid::fromString(kApp), "login"));
    EXPECT_FALSE(b.topic("login"));
    // This write goes through at once and gives the topic a new version id, while B's owed delete
    // still names the old one.
    a.write("login", "Use the staging account.");
    // One cycle does both halves: the owed delete is sent and declined, then A's version is
    // downloaded.
    b.sync.runSyncCycle();
    EXPECT_TRUE(log.mentions("NotesSyncEngine", "topic=login was declined (ID_MISMATCH) — dropping the debt"));
    ASSERT_TRUE(b.topic("login"));
    EXPECT_EQ(b.topic("login")->notes, "Use the staging account.");
    // A tombstone left behind would send the delete again in a later cycle. An application still
    // awaiting reconcile would mean that the download had not settled.
    EXPECT_TRUE(b.repository.tombstones().empty());
    EXPECT_TRUE(b.repository.appsAwaitingReconcile().empty());
}

TEST_F(NotesSyncBackendTest, AnImmediateDeleteDeclinedForATeammatesVersionKeepsThatVersion) {
    const auto mine = a.write("login", "mine");
    const auto theirs = json::parse(backend.server().writeNotesTopicAs(teammate, kApp, "login", "theirs"));
    // Machine A has not heard of the teammate's write, so its delete names the version it wrote
    // itself. The decline is reported as false, not thrown, and the teammate's version is stored
    // at once, without a sync cycle.
    EXPECT_FALSE(a.notes.deleteTopic(Uuid::fromString(kApp), "login"));
    ASSERT_TRUE(a.topic("login"));
    EXPECT_EQ(a.topic("login")->notes, "theirs");
    EXPECT_EQ(a.topic("login")->serverId->toString(), theirs["id"]);
    const auto journal = backend.server().journal();
    // The teammate's own delete comes further down, so the first DELETE in the journal is the one
    // this machine sent.
    const auto sent = std::find_if(journal.begin(), journal.end(),
                                   [](const JournalEntry& e) { return e.method == "DELETE"; });
    ASSERT_NE(sent, journal.end());
    EXPECT_EQ(sent->query, "ifMatchId=" + mine.dto.id->toString());

    // A teammate's delete reaches this machine through the next cycle.
    backend.server().deleteNotesTopicAs(teammate, kApp, "login");
    a.sync.runSyncCycle();
    EXPECT_FALSE(a.topic("login"));
}

TEST_F(NotesSyncBackendTest, TwoHundredFiftyApplicationsAreAskedForInThreeBatches) {
    json apps = json::array();
    std::vector<Uuid> ids;
    for (int i = 0; i < 250; ++i) {
        ids.push_back(Uuid::generate());
        apps.push_back({{"id", ids.back().toString()}, {"appName", "App " + std::to_string(i)}});
    }
    backend.server().seed(json{{"organization", {{"id", member.orgId}}}, {"applications", apps}}.dump());
    backend.server().clearJournal();

    // Called directly on the engine and not through a sync cycle, so the batches come from this
    // one list of 250 ids.
    const auto summary = b.engine.reconcileApps(ids);
    EXPECT_EQ(summary.appsReconciled, 250);
    std::vector<std::size_t> asked;
    for (const auto& e : backend.server().journal())
        if (e.path == "api/v1/authoring-notes/indexes") {
            // Counts the ids as separators plus one, whether the commas were sent encoded or
            // plain: 99 separators mean 100 ids. Moving `at` past each match is needed, or the
            // search would find the same one forever.
            std::size_t n = 1, at = 0;
            while ((at = e.query.find("%2C", at)) != std::string::npos) ++n, at += 3;
            for (char c : e.query) n += c == ',';
            asked.push_back(n);
        }
    // Two full batches and the remaining 250 - 200 = 50, in the order they were sent.
    EXPECT_EQ(asked, (std::vector<std::size_t>{100, 100, 50}));
}

TEST_F(NotesSyncBackendTest, AnIndexWithoutRevisionFailsOnlyItsApplication) {
    const auto other = Uuid::generate();
    // Two entries in one answer: the first has no revision, the second has 4. The faked answer is
    // a 200, so the request itself succeeds and only the content of one entry is at fault.
    const json page = {{"indexes",
                        {{{"appId", kApp}, {"language", "en"}, {"topics", json::array()}, {"maxBytesPerTopic", 100},
                          {"maxTopics", 5}},
                         {{"appId", other.toString()}, {"language", "de"}, {"topics", json::array()},
                          {"maxBytesPerTopic", 100}, {"maxTopics", 5}, {"notesRevision", 4}}}}};
    backend.server().faults().add(Fault{"GET", "api/v1/authoring-notes/indexes", 200, page.dump(), 0ms, 1, 1.0});
    // Records a revision to catch up with for both applications, which puts them on the list of
    // those awaiting reconcile.
    b.repository.recordSignal(Uuid::fromString(kApp), 2);
    b.repository.recordSignal(other, 4);

    const auto summary = b.engine.reconcileApps(b.repository.appsAwaitingReconcile());
    EXPECT_EQ(summary.appsFailed, 1);
    EXPECT_EQ(summary.appsReconciled, 1);
    // The failed application stays on the list and can be tried again. The other one reached its
    // signalled revision of 4 and has left it, with its settings stored.
    EXPECT_EQ(b.repository.appsAwaitingReconcile(), std::vector<Uuid>{Uuid::fromString(kApp)});
    EXPECT_EQ(b.repository.settingsEntity(other)->language, "de");
    EXPECT_TRUE(log.mentions("NotesSyncEngine", "authoring-notes index for " + kApp + " carried no notesRevision"));
}

// A language change differs from a topic write: when the request fails, the new value is not kept
// for a later push, and both sides stay at "de".
TEST_F(NotesSyncBackendTest, AFailedLanguageChangeLeavesTheOldLanguage) {
    const auto app = Uuid::fromString(kApp);
    a.notes.setLanguage(app, "de");
    fail("PUT", "api/v1/applications/" + kApp + "/authoring-notes/language");
    EXPECT_ANY_THROW(a.notes.setLanguage(app, "fr"));
    EXPECT_EQ(a.repository.settingsEntity(app)->language, "de");
    const auto index = backend.get("/api/v1/authoring-notes/indexes?appIds=" + kApp, member.accessToken).json();
    EXPECT_EQ(index["indexes"][0]["language"], "de");

    // Nothing is left for a reconcile to undo.
    b.sync.runSyncCycle();
    // The fault was used up by the failed change. If "fr" were still queued on A, this cycle could
    // push it, and the checks below would no longer find "de".
    a.sync.runSyncCycle();
    EXPECT_EQ(a.repository.settingsEntity(app)->language, "de");
    EXPECT_EQ(b.repository.settingsEntity(app)->language, "de");
}

} // namespace
} // namespace kelvora::backend::testing
