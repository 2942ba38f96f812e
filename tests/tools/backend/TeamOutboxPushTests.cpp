// The push handlers of the outbox drain against the local backend and its scripted answers:
// how each answer settles the local entity.
#include <gtest/gtest.h>

#include "OutboxDrainFixture.h"
#include "domain/TestPlanEntity.h"
#include "domain/TestSuiteEntity.h"
#include "support/DateTime.h"
#include "team/records/CatalogueRequestRecords.h"
#include "team/records/ISO8601Date.h"
#include "testing/LogCapture.h"

namespace kelvora::backend::testing {
namespace {

using namespace std::chrono_literals;
using kelvora::testing::LogCapture;
using nlohmann::json;
using Type = TeamOutboxEntityType;
using Op = TeamOutboxOperation;

constexpr const char* kTeamOutboxPushCategory = "TeamOutboxDrain";

// Adds a single-drain push and a POST counter to the outbox fixture. The tests share its drain,
// clock, local repositories and backend, and tell by those repositories and a fresh pull how an
// answer was settled.
class TeamOutboxPushTest : public OutboxDrainTest {
protected:
    // Drains once and expects the row gone (pushed).
    void pushOnce(const TeamOutboxMutation& queued) {
        // The drain is built on the first push, after the test has arranged its data, and is
        // reused by later pushes in the same test.
        if (!drain) service();
        drain->drain();
        // A settled mutation leaves no row behind, so a row still found is the failure. The
        // message gives its recorded error, or "waiting" when it has none. As an EXPECT it lets
        // the caller go on to its own checks.
        const auto left = row(queued.id);
        EXPECT_FALSE(left) << (left && left->lastError ? *left->lastError : std::string("waiting"));
    }
    // Counts POSTs whose path equals the given one exactly, written without a leading slash as in
    // respond(). Each match adds one because the bool converts to 1.
    std::size_t posts(const std::string& path) const {
        std::size_t n = 0;
        for (const auto& call : teamCalls()) n += call.method == "POST" && call.path == path;
        return n;
    }
};

// Covers three ways a create can end: the queued copy is replaced by one under the server's id, it
// is merged into a copy already pulled, or the record is inserted because the queued copy is gone.
// All three must end in the same fields, so the checks at the bottom are shared.
TEST_F(TeamOutboxPushTest, AnApplicationCreateSettlesUnderTheServersId) {
    struct Case {
        const char* name;
        bool answeredWithAnotherId;
        bool pulledCopy;
        bool queuedCopyDeleted;
    };
    for (const auto& c : {Case{"another id", true, false, false}, Case{"another id, pulled copy", true, true, false},
                          Case{"queued copy deleted", false, false, true}}) {
        SCOPED_TRACE(c.name);
        const Uuid localId = Uuid::generate();
        // When the ids are the same, serverId is simply localId, so the later fetch by serverId
        // finds the settled entity in every case.
        const Uuid serverId = c.answeredWithAnotherId ? Uuid::generate() : localId;
        const std::string appName = std::string("App ") + c.name;
        if (c.answeredWithAnotherId) {
            serverApplication(serverId, appName);
            // The PUT names version 1 and its body becomes the scripted answer to the create. The
            // record therefore carries version 2, which shows that the settled version comes from
            // the answer and is not assumed to be 1 for a new entity.
            const auto renamed = put("/api/v1/applications/" + serverId.toString(), {{"appName", appName}, {"version", 1}});
            respond("POST", "api/v1/applications", 201, renamed.body);
        }
        if (c.pulledCopy) {
            // The pulled copy has a name of its own, so the appName check below proves that the
            // answer overwrites an application that is already there.
            TestedApplication pulled(serverId, "Pulled name", "", "", clock.now());
            applications.insert(pulled);
        }
        if (!c.queuedCopyDeleted) localApplication(localId, appName);
        // The payload keeps localId even when the answer names another id; that difference is what
        // makes the drain move the entity to the new id.
        pushOnce(queue(Type::testedApplication, localId, Op::create,
                       CreateApplicationRequestDTO{appName, std::nullopt, std::nullopt, localId}.encode()));

        // Checked only when the ids differ. With equal ids localId is the settled entity itself
        // and must be present.
        if (c.answeredWithAnotherId) {
            EXPECT_FALSE(applications.fetch(localId));
        }
        const auto settled = applications.fetch(serverId);
        ASSERT_TRUE(settled);
        EXPECT_EQ(settled->appName, appName);
        EXPECT_EQ(settled->ownerID, member.userId);
        EXPECT_EQ(settled->syncStateRaw, "synced");
        // Version 2 comes from the scripted record after its PUT; version 1 is what the backend
        // gives the application it has just created.
        EXPECT_EQ(settled->version, c.answeredWithAnotherId ? 2 : 1);
    }
}

TEST_F(TeamOutboxPushTest, AnApplicationArchiveTakesTheRecordsArchiveFieldsAndVersion) {
    const Uuid appId = Uuid::generate();
    serverApplication(appId, "Shop");
    localApplication(appId, "Shop");
    pushOnce(queue(Type::testedApplication, appId, Op::archive));
    // The record is pulled after the push, so the local archive time is compared with the time the
    // server recorded and not with the test's clock.
    const auto record = recordIn(pullAll(), "applications", appId);
    auto app = applications.fetch(appId).value();
    EXPECT_TRUE(app.isArchived);
    EXPECT_EQ(app.archivedAt, parseISO8601Date(record["archivedAt"].get<std::string>()));
    EXPECT_EQ(app.archivedBy, member.userId);
    EXPECT_EQ(app.version, 2);
    EXPECT_EQ(app.syncStateRaw, "synced");

    // A time without fractional seconds reads as well.
    json answer = record;
    // Only the time and the version change from the real record. Version 5 is not what one more
    // archive after version 2 would give, so finding it locally shows it was copied from the
    // answer.
    answer["archivedAt"] = "2026-02-01T10:00:00Z";
    answer["version"] = 5;
    // An application archive is sent as a DELETE on the application's own path, so the scripted
    // answer has to be registered for that method.
    respond("DELETE", "api/v1/applications/" + appId.toString(), 200, answer.dump());
    pushOnce(queue(Type::testedApplication, appId, Op::archive));
    // The entity was fetched by value, so it must be read again to see the second push.
    app = applications.fetch(appId).value();
    EXPECT_EQ(app.archivedAt, parseIso8601("2026-02-01T10:00:00Z"));
    EXPECT_EQ(app.version, 5);
}

// No local copy is ever stored here, which stands for entities deleted after their change was
// queued. The server must still get each change, but an update or archive must not bring the
// entity back locally, unlike a create, which inserts the record.
TEST_F(TeamOutboxPushTest, ChangesOfEntitiesDeletedLocallyReachTheServerAndWriteNothing) {
    const Uuid appId = Uuid::generate();
    serverApplication(appId, "Shop");
    const Uuid caseId = Uuid::generate();
    serverTestCase(caseId, "Login");
    const Uuid fileId = Uuid::generate();
    ASSERT_EQ(post("/api/v1/test-file-infos", {{"id", fileId.toString()},
                                               {"applicationId", appId.toString()},
                                               {"fileName", "a.ipa"},
                                               {"downloadUrl", "https://files.example/a.ipa"},
                                               {"branchKind", "working"}})
                  .status,
              201);
    const Uuid sessionId = Uuid::generate();
    serverSession(sessionId);

    pushOnce(queue(Type::testedApplication, appId, Op::update,
                   UpdateApplicationRequestDTO{"Shop 2", std::nullopt, std::nullopt, 1}.encode()));
    UpdateTestCaseRequestDTO caseUpdate;
    caseUpdate.title = "Login 2";
    caseUpdate.version = 1;
    pushOnce(queue(Type::testCase, caseId, Op::update, caseUpdate.encode()));
    pushOnce(queue(Type::testFileInfo, fileId, Op::archive));
    pushOnce(queue(Type::testSession, sessionId, Op::archive));
    // The same session is pushed twice, since archive and archiveForMe are separate operations and
    // each must cope with a missing local copy.
    pushOnce(queue(Type::testSession, sessionId, Op::archiveForMe));

    const auto page = pullAll();
    EXPECT_EQ(recordIn(page, "applications", appId)["appName"], "Shop 2");
    EXPECT_EQ(recordIn(page, "testCases", caseId)["title"], "Login 2");
    EXPECT_EQ(recordIn(page, "testFileInfos", fileId)["isArchived"], true);
    // The stores started empty, so any entity found here would have been written while settling
    // one of the five pushes.
    EXPECT_TRUE(applications.fetchAll(true).empty());
    EXPECT_TRUE(testCases.fetchAll(true).empty());
    EXPECT_TRUE(testFiles.fetchAll(true).empty());
    EXPECT_TRUE(sessions.fetchAll(true).empty());
}

TEST_F(TeamOutboxPushTest, ATestCaseCreateMeetsTheCopiesItFindsAfterTheAnswer) {
    // Queued copy deleted meanwhile: the record is inserted.
    const Uuid gone = Uuid::generate();
    CreateTestCaseRequestDTO body;
    body.title = "Gone";
    body.id = gone;
    // No local test case exists under this id, so the title and state read below can only come
    // from settling the create.
    pushOnce(queue(Type::testCase, gone, Op::create, body.encode()));
    EXPECT_EQ(testCases.fetch(gone)->title, "Gone");
    EXPECT_EQ(testCases.fetch(gone)->syncStateRaw, "synced");

    // Another id that a pulled copy already holds: the queued copy goes, the pulled one stays.
    const Uuid localId = Uuid::generate();
    const Uuid serverId = Uuid::generate();
    // Three titles tell the copies apart: "Login" is queued, "Server title" is in the answer and
    // "Pulled title" is already stored. The one left at the end shows which copy won.
    const json answer = serverTestCase(serverId, "Server title");
    TestCase pulled(serverId, "Pulled title", "", std::nullopt, std::nullopt, "", clock.now());
    testCases.insert(pulled);
    localTestCase(localId, "Login");
    body.title = "Login";
    body.id = localId;
    respond("POST", "api/v1/test-cases", 201, answer.dump());
    pushOnce(queue(Type::testCase, localId, Op::create, body.encode()));
    EXPECT_FALSE(testCases.fetch(localId));
    // The pulled test case keeps its own title, whereas an application in the same situation takes
    // the name from the answer.
    EXPECT_EQ(testCases.fetch(serverId)->title, "Pulled title");
}

TEST_F(TeamOutboxPushTest, APublishAlreadyAppliedSettlesAsSynced) {
    const Uuid caseId = Uuid::generate();
    serverTestCase(caseId, "Login");
    // Publishing directly first makes the queued publish a repeat, which is the answer this test
    // needs from the real backend.
    ASSERT_EQ(backend.send("PATCH", "/api/v1/test-cases/" + caseId.toString() + "/publish", nullptr,
                           member.accessToken)
                  .status,
              200);
    localTestCase(caseId, "Local title");
    // The capture has to exist before the push, because the log line is written while the row is
    // being settled.
    LogCapture log;
    pushOnce(queue(Type::testCase, caseId, Op::publish));
    EXPECT_TRUE(log.contains("INFO", kTeamOutboxPushCategory,
                             "📤 push — publish " + caseId.toString() +
                                 " was already applied server-side; settling as synced"))
        << log.dump();
    const auto local = testCases.fetch(caseId).value();
    EXPECT_EQ(local.syncStateRaw, "synced");
    // Only the sync state changes on this path. The title stays "Local title" although the server
    // holds "Login", and the sharing scope stays "local", so no server record was copied over the
    // local one.
    EXPECT_EQ(local.title, "Local title");
    EXPECT_EQ(local.sharingScopeRaw, "local");
}

TEST_F(TeamOutboxPushTest, ATestFileCreateUnderAPulledIdOnlyDropsTheQueuedCopy) {
    const Uuid appId = Uuid::generate();
    serverApplication(appId, "Shop");
    const Uuid localId = Uuid::generate();
    const Uuid serverId = Uuid::generate();
    const auto created = post("/api/v1/test-file-infos", {{"id", serverId.toString()},
                                                          {"applicationId", appId.toString()},
                                                          {"fileName", "server.ipa"},
                                                          {"downloadUrl", "https://files.example/s.ipa"},
                                                          {"branchKind", "working"}});
    ASSERT_EQ(created.status, 201) << created.body;
    TestFileInfo pulled(TestFileInfo::Init{.id = serverId, .fileName = "pulled.ipa", .createdAt = clock.now()});
    // "failed" serves as a marker: had the create settled the pulled copy, its state would have
    // become "synced".
    pulled.syncStateRaw = "failed";
    testFiles.insert(pulled);
    localTestFile(localId, "local.ipa");
    CreateTestFileInfoRequestDTO body;
    body.id = localId;
    body.applicationId = appId;
    body.fileName = "local.ipa";
    body.downloadUrl = "https://files.example/l.ipa";
    body.branchKind = "working";
    // The answer is the record created above under serverId, so the queued localId meets an id
    // that is already stored.
    respond("POST", "api/v1/test-file-infos", 201, created.body);
    pushOnce(queue(Type::testFileInfo, localId, Op::create, body.encode()));
    EXPECT_FALSE(testFiles.fetch(localId));
    EXPECT_EQ(testFiles.fetch(serverId)->fileName, "pulled.ipa");
    EXPECT_EQ(testFiles.fetch(serverId)->syncStateRaw, "failed");
}

TEST_F(TeamOutboxPushTest, SuitesAndPlansTakeTheServersRecord) {
    const Uuid appId = Uuid::generate();
    serverApplication(appId, "Shop");
    const Uuid caseId = Uuid::generate();
    serverTestCase(caseId, "Login", appId);

    // A suite create answered under another id replaces the queued suite.
    const Uuid localSuiteId = Uuid::generate();
    const Uuid suiteId = Uuid::generate();
    const auto answer = post("/api/v1/test-suites",
                             {{"id", suiteId.toString()}, {"applicationId", appId.toString()}, {"name", "Smoke"}});
    ASSERT_EQ(answer.status, 201) << answer.body;
    localSuite(localSuiteId, "Smoke");
    respond("POST", "api/v1/test-suites", 201, answer.body);
    pushOnce(queue(Type::testSuite, localSuiteId, Op::create,
                   CreateTestSuiteRequestDTO{localSuiteId, appId, "Smoke", std::nullopt}.encode()));
    EXPECT_FALSE(suites.fetchEntity(localSuiteId));
    ASSERT_TRUE(suites.fetchEntity(suiteId));
    EXPECT_EQ(suites.fetchEntity(suiteId)->syncStateRaw, "synced");

    // Links and archive come back from the server's record.
    suites.updateSyncState(suiteId, EntitySyncState::pending);
    pushOnce(queue(Type::testSuite, suiteId, Op::setLinks, SetSuiteCasesRequestDTO{{caseId}}.encode()));
    pushOnce(queue(Type::testSuite, suiteId, Op::archive));
    const auto suite = suites.fetchEntity(suiteId).value();
    EXPECT_EQ(suite.caseIds(), std::vector<Uuid>{caseId});
    EXPECT_TRUE(suite.isArchived);
    EXPECT_EQ(suite.syncStateRaw, "synced");

    const Uuid planId = Uuid::generate();
    localPlan(planId, "Release");
    pushOnce(queue(Type::testPlan, planId, Op::create, CreateTestPlanRequestDTO{planId, "Release", std::nullopt}.encode()));
    // An operation text outside the eight reads as an update.
    pushOnce(queueRaw("TEST_PLAN", planId, "rename", UpdateTestPlanRequestDTO{"Release 2", "notes"}.encode()));
    // Pushed after the rename, so the checks also show that settling the links keeps the name
    // "Release 2".
    pushOnce(queue(Type::testPlan, planId, Op::setLinks, SetPlanSuitesRequestDTO{{suiteId}}.encode()));
    const auto plan = plans.fetchEntity(planId).value();
    EXPECT_EQ(plan.name, "Release 2");
    EXPECT_EQ(plan.suiteIds(), std::vector<Uuid>{suiteId});
    EXPECT_EQ(plan.syncStateRaw, "synced");
    EXPECT_EQ(recordIn(pullAll(), "testPlans", planId)["planDescription"], "notes");
}

TEST_F(TeamOutboxPushTest, APresetCreateWhoseLocalCopyIsGoneIsPostedOnce) {
    const Uuid presetId = Uuid::generate();
    localPreset(presetId, "Launch");
    CreatePresetRequestDTO body{presetId, "Launch", std::nullopt, "[]", "LOCAL"};
    pushOnce(queue(Type::scriptPreset, presetId, Op::create, body.encode()));
    EXPECT_EQ(presets.fetchEntity(presetId)->syncStateRaw, "synced");
    EXPECT_EQ(presets.fetchEntity(presetId)->ownerID, member.userId);

    // Answered under a new id after the local copy was deleted: nothing to delete, the server's
    // preset is stored, and the row does not post again.
    const Uuid goneId = Uuid::generate();
    const Uuid serverId = Uuid::generate();
    const auto answer = post("/api/v1/presets", {{"id", serverId.toString()}, {"name", "Teardown"},
                                                 {"steps", "[]"}, {"sharingScope", "LOCAL"}});
    ASSERT_EQ(answer.status, 201) << answer.body;
    respond("POST", "api/v1/presets", 201, answer.body);
    // Only the id and name change. No local preset is ever stored under goneId, so settling has to
    // insert the record under serverId.
    body.id = goneId;
    body.name = "Teardown";
    pushOnce(queue(Type::scriptPreset, goneId, Op::create, body.encode()));
    EXPECT_EQ(presets.fetchEntity(serverId)->name, "Teardown");
    EXPECT_EQ(presets.fetchEntity(serverId)->syncStateRaw, "synced");
    // Ten minutes pass before the second drain, giving a row that was waiting for a retry time to
    // fall due and show up as another POST.
    clock.advance(600s);
    drain->drain();
    // The three are the "Launch" create, the direct post that made the "Teardown" record, and the
    // queued create given the scripted answer. A repeat would make four.
    EXPECT_EQ(posts("api/v1/presets"), 3u); // ours, the scripted answer, and no repeat

    // An archive of a preset deleted meanwhile has nothing left to settle.
    presets.remove(presetId);
    pushOnce(queue(Type::scriptPreset, presetId, Op::archive));
    EXPECT_EQ(recordIn(pullAll(), "presets", presetId)["isArchived"], true);
}

// The sessions are never created on the server, so the drain settles by the operation alone: both
// archive operations hide the session and restoreForMe shows it again.
TEST_F(TeamOutboxPushTest, ASessionTheBackendDoesNotKnowIsSettledLocally) {
    struct Case {
        Op operation;
        // The hidden state expected after settling, which is also the value the log line reports.
        bool hidden;
        bool existsLocally;
    };
    for (const auto& c : {Case{Op::archive, true, true}, Case{Op::restoreForMe, false, true},
                          Case{Op::archiveForMe, true, false}}) {
        const Uuid sessionId = Uuid::generate();
        if (c.existsLocally) {
            auto session = localSession(sessionId);
            // A restore needs a hidden session to act on. Its hidden time lies an hour back, and
            // the check below expects it to be cleared.
            if (!c.hidden) sessions.setHidden(sessionId, true, clock.now() - 1h);
        }
        LogCapture log;
        const auto queued = queue(Type::testSession, sessionId, c.operation);
        pushOnce(queued);
        EXPECT_TRUE(log.contains("INFO", kTeamOutboxPushCategory,
                                 "📤 push — session " + sessionId.toString() + " has no backend row; settled " +
                                     queued.operationRaw + " locally (isHidden=" + (c.hidden ? "true" : "false") +
                                     ")"))
            << log.dump();
        // The log line is expected even without a local session, but settling must not create one.
        if (!c.existsLocally) {
            EXPECT_FALSE(sessions.fetch(sessionId));
            continue;
        }
        const auto session = sessions.fetch(sessionId).value();
        EXPECT_EQ(session.isHidden, c.hidden);
        // Exact equality works because the hidden time is taken from the fixture's clock, which
        // stands still between the push and this check. After a restore there must be no time at
        // all.
        EXPECT_EQ(session.hiddenAt, c.hidden ? std::optional(clock.now()) : std::nullopt);
        EXPECT_EQ(session.syncStateRaw, "synced");
    }
}

// The counterpart to a session the backend does not know: here the server has it, so the local
// copy takes the list of users who archived it from the server's session.
TEST_F(TeamOutboxPushTest, AnArchiveForMeCopiesTheServersSession) {
    const Uuid sessionId = Uuid::generate();
    serverSession(sessionId);
    localSession(sessionId);
    pushOnce(queue(Type::testSession, sessionId, Op::archiveForMe));
    const auto session = sessions.fetch(sessionId).value();
    // The member's id is held as text, so it is parsed before being compared with the session's
    // Uuid list.
    EXPECT_EQ(session.archivedByUserIds(), std::vector<Uuid>{*Uuid::parse(member.userId)});
    EXPECT_EQ(session.syncStateRaw, "synced");
}

} // namespace
} // namespace kelvora::backend::testing
