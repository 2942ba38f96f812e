// The application's team API client against the local backend: each endpoint's request as the
// backend's journal saw it, and the pipeline's answers to the backend's faults.
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "BackendHarness.h"
#include "auth/AuthApiClient.h"
#include "auth/AuthFailure.h"
#include "auth/AuthenticatedRequestInterceptor.h"
#include "auth/SessionStore.h"
#include "backend/HTTPInterceptionError.h"
#include "domain/TestSession.h"
#include "fakes/proxy/TcpFaultProxy.h"
#include "platform/http/HttpClient.h"
#include "support/DateTime.h"
#include "team/TeamApiClient.h"
#include "testing/LogCapture.h"

namespace kelvora::backend::testing {
namespace {

using namespace std::chrono_literals;
using C = TeamApiError::Case;
using kelvora::testing::LogCapture;
using kelvora::testing::TcpFaultProxy;

const Uuid kTagId = Uuid::fromString("5D6A2A5C-3B9E-4C57-9C52-8E0C6A1F4B10");

// A session store that counts its loads, so a test can tell that a request was prepared.
class CountingSessionStore final : public SessionStore {
public:
    std::optional<AuthSession> load() override {
        ++loads;
        return inner.load();
    }
    void save(const AuthSession& session) override { inner.save(session); }
    void clear() override { inner.clear(); }
    bool saveIf(const AuthSession& session, const WriteCondition& condition) override {
        return inner.saveIf(session, condition);
    }
    int loads = 0;
    InMemorySessionStore inner;
};

// Wires the real client, auth client, interceptor and a session store to a local backend. A test
// stores a session, perhaps adds faults, builds a client with makeClient() and makes its calls,
// then compares the backend's journal, the health events and the captured log with what it
// expects.
class TeamApiClientBackendTest : public ::testing::Test {
protected:
    TeamApiClientBackendTest() {
        const auto seeded = backend.server().seed(
            nlohmann::json{{"users", {{{"email", "member@kelvora.local"}}}},
                           {"sessionTags", {{{"id", kTagId.toString()}, {"name", "Flaky"}, {"color", "#FF0000"}}}}}
                .dump());
        member = backend.signIn(seeded.userIds.front(), seeded.orgId);
        store.save(sessionExpiringIn(3600s));
        interceptor.setOnBackendUnreachable([this](const std::string&) { ++interceptorReports; });
    }

    // Ages the session by moving issuedAt back while expiresIn stays at 3600. With left = 30s the
    // issue time is 3570 seconds ago, which leaves 30. The tokens are real; just the dates are
    // made up, on the clock that the interceptor and the client also use.
    AuthSession sessionExpiringIn(std::chrono::seconds left) const {
        AuthSession s;
        s.accessToken = member.accessToken;
        s.refreshToken = member.refreshToken;
        s.expiresIn = 3600;
        s.issuedAt = clock.now() - (3600s - left);
        s.user.id = member.userId;
        return s;
    }

    // An empty baseURL means the backend itself; the dropped-connection test passes the proxy's
    // address instead. Token refreshes go through authClient, which keeps the backend's own
    // address either way. The callbacks capture this fixture, so a client must not outlive it.
    TeamApiClient makeClient(const std::string& baseURL = {}) {
        return TeamApiClient(
            baseURL.empty() ? backend.server().url() : baseURL, http, interceptor, store, AppEnvironment{},
            [this](const BackendHealthEvent& e) {
                std::lock_guard lock(mutex);
                events.push_back(e);
            },
            AppLogger("TeamApiClient"), [this] { return usable.load(); }, clock, 5s);
    }

    std::vector<JournalEntry> teamRequests() {
        std::vector<JournalEntry> out;
        // Journal paths have no leading slash. Auth traffic is left out so that back() is the last
        // team call even when a refresh took place, and size() counts team requests alone.
        for (const auto& e : backend.server().journal())
            if (!e.path.starts_with("api/v1/auth/")) out.push_back(e);
        return out;
    }
    // Once true this stays true for the rest of the test, since nothing clears the journal. A
    // check that no refresh happened must come before the call that triggers one.
    bool refreshed() {
        for (const auto& e : backend.server().journal())
            if (e.path == "api/v1/auth/refresh") return true;
        return false;
    }
    // Makes the backend answer one matching request with this status and body. Faults on the same
    // path are used up in the order they were added, so a 401 followed by a 426 hits the first try
    // and then the retry. An empty method matches whatever verb the call uses.
    void fault(const std::string& method, const std::string& path, int status, std::string body = {}) {
        backend.server().faults().add(Fault{method, path, status, std::move(body), 0ms, 1, 1.0});
    }

    // Members are built in this order, and later ones take earlier ones: authClient needs backend,
    // http and clock, and interceptor needs authClient, store and clock. Journal content is
    // switched on because expectSent compares request bodies.
    BackendHarness backend{[](BackendOptions& o) { o.journalContent = true; }};
    BackendHarness::Member member;
    ManualClock clock;
    HttpClient http;
    CountingSessionStore store;
    BackendAuthApiClient authClient{backend.server().url(), http, AppEnvironment{}, clock};
    AuthenticatedRequestInterceptor interceptor{authClient, store, clock};
    std::atomic<bool> usable{true};
    std::atomic<int> interceptorReports{0};
    std::mutex mutex;
    std::vector<BackendHealthEvent> events;
};

// What the backend saw of the last team request.
void expectSent(const std::vector<JournalEntry>& journal, const std::string& method, const std::string& path,
                const std::string& query = {}, const std::string& body = {}) {
    // This ASSERT leaves just expectSent, not the calling test, but it keeps back() from being
    // called on an empty journal.
    ASSERT_FALSE(journal.empty());
    const auto& e = journal.back();
    EXPECT_EQ(e.method, method) << path;
    EXPECT_EQ(e.path, path);
    EXPECT_EQ(e.query, query) << path;
    // Compared as text, so key order and omitted optional fields both matter; a null written out
    // would fail here.
    EXPECT_EQ(e.body, body) << path;
    EXPECT_GE(e.status, 200) << path;
    EXPECT_LT(e.status, 300) << path;
}

// Walks an application, case, suite, plan, file and preset through their life. Steps use ids from
// earlier replies, so order matters: the suite needs the case, the plan needs the suite, and a
// restore follows its archive or delete. Optional fields passed as nullopt are missing from the
// expected bodies.
TEST_F(TeamApiClientBackendTest, CatalogueEndpointsSendTheirMethodPathAndBody) {
    auto client = makeClient();
    const Uuid clientId = Uuid::generate();
    const auto app = client.createApplication({"Shop", "S", std::nullopt, clientId});
    expectSent(teamRequests(), "POST", "api/v1/applications", {},
               R"({"appName":"Shop","tag":"S","id":")" + clientId.toString() + R"("})");
    EXPECT_EQ(app.appName, "Shop");
    const std::string appPath = "api/v1/applications/" + app.id.toString();

    // The version read from the create reply goes out with the update, and the backend answers
    // with the next one: an update sent with version 1 would come back as 2.
    const auto updated = client.updateApplication(app.id, {"Shop 2", std::nullopt, "desc", app.version});
    expectSent(teamRequests(), "PUT", appPath, {},
               R"({"appName":"Shop 2","appDescription":"desc","version":)" + std::to_string(app.version) + "}");
    EXPECT_EQ(updated.version, app.version + 1);
    EXPECT_TRUE(client.archiveApplication(app.id).isArchived);
    expectSent(teamRequests(), "DELETE", appPath);
    EXPECT_FALSE(client.restoreApplication(app.id).isArchived);
    expectSent(teamRequests(), "POST", appPath + "/restore");

    const auto tc = client.createTestCase({"Login", std::nullopt, "[]", app.id, "Shop", std::nullopt, std::nullopt});
    const std::string casePath = "api/v1/test-cases/" + tc.id.toString();
    client.updateTestCase(tc.id, {"Login 2", std::nullopt, "[]", app.id, "Shop", tc.version});
    expectSent(teamRequests(), "PUT", casePath, {},
               R"({"title":"Login 2","testScript":"[]","applicationId":")" + app.id.toString() +
                   R"(","applicationName":"Shop","version":)" + std::to_string(tc.version) + "}");
    const auto suite = client.createTestSuite({std::nullopt, app.id, "Smoke", std::nullopt});
    const std::string suitePath = "api/v1/test-suites/" + suite.id.toString();
    EXPECT_EQ(client.setTestSuiteCases(suite.id, {{tc.id}}).caseIds, std::vector<Uuid>{tc.id});
    expectSent(teamRequests(), "PUT", suitePath + "/cases", {}, R"({"caseIds":[")" + tc.id.toString() + R"("]})");
    client.publishTestCase(tc.id);
    expectSent(teamRequests(), "PATCH", casePath + "/publish");
    client.updateTestSuite(suite.id, {"Smoke 2", std::nullopt});
    expectSent(teamRequests(), "PUT", suitePath, {}, R"({"name":"Smoke 2"})");
    client.promoteTestSuite(suite.id);
    expectSent(teamRequests(), "POST", suitePath + "/promote");

    const auto plan = client.createTestPlan({std::nullopt, "Nightly", std::nullopt});
    expectSent(teamRequests(), "POST", "api/v1/test-plans", {}, R"({"name":"Nightly"})");
    const std::string planPath = "api/v1/test-plans/" + plan.id.toString();
    EXPECT_EQ(client.setTestPlanSuites(plan.id, {{suite.id}}).suiteIds, std::vector<Uuid>{suite.id});
    client.updateTestPlan(plan.id, {"Nightly 2", "all"});
    expectSent(teamRequests(), "PUT", planPath, {}, R"({"name":"Nightly 2","planDescription":"all"})");
    client.promoteTestPlan(plan.id);
    expectSent(teamRequests(), "POST", planPath + "/promote");
    EXPECT_TRUE(client.archiveTestPlan(plan.id).isArchived);
    expectSent(teamRequests(), "DELETE", planPath);
    EXPECT_FALSE(client.restoreTestPlan(plan.id).isArchived);
    EXPECT_TRUE(client.archiveTestSuite(suite.id).isArchived);
    expectSent(teamRequests(), "DELETE", suitePath);
    EXPECT_FALSE(client.restoreTestSuite(suite.id).isArchived);
    client.archiveTestCase(tc.id);
    expectSent(teamRequests(), "DELETE", casePath);
    client.restoreTestCase(tc.id);
    expectSent(teamRequests(), "POST", casePath + "/restore");

    const auto file = client.createTestFileInfo({std::nullopt, app.id, "shop.apk", "https://files.example/shop.apk",
                                                 "ab12", 5000000000LL, "android", std::nullopt, std::nullopt,
                                                 std::nullopt, std::nullopt, std::nullopt, false, "working",
                                                 std::nullopt});
    // 5,000,000,000 is above the unsigned 32-bit maximum of 4,294,967,295. Cut to 32 bits it would
    // come back as 705,032,704, so this shows the size survives the round trip whole.
    EXPECT_EQ(file.fileSizeBytes, 5000000000LL);
    client.deleteTestFileInfo(file.id);
    expectSent(teamRequests(), "DELETE", "api/v1/test-file-infos/" + file.id.toString());
    client.restoreTestFileInfo(file.id);
    expectSent(teamRequests(), "POST", "api/v1/test-file-infos/" + file.id.toString() + "/restore");

    const auto preset = client.createPreset({std::nullopt, "Sign in", std::nullopt, "[]", "LOCAL"});
    expectSent(teamRequests(), "POST", "api/v1/presets", {}, R"({"name":"Sign in","steps":"[]","sharingScope":"LOCAL"})");
    const std::string presetPath = "api/v1/presets/" + preset.id.toString();
    client.updatePreset(preset.id, {"Sign in 2", std::nullopt, std::nullopt, preset.version});
    expectSent(teamRequests(), "PUT", presetPath, {},
               R"({"name":"Sign in 2","version":)" + std::to_string(preset.version) + "}");
    EXPECT_EQ(client.copyPresetToTeam(preset.id).sharingScope, "TEAM");
    expectSent(teamRequests(), "POST", presetPath + "/copy-to-team");
    client.deletePreset(preset.id);
    expectSent(teamRequests(), "DELETE", presetPath);
    client.restorePreset(preset.id);
    expectSent(teamRequests(), "POST", presetPath + "/restore");
}

// Covers the calls where the verb or the query string carries much of the meaning. Queries are
// compared as whole strings, so parameter order and percent-encoding are part of what is checked.
// The session, the history and the notes build on the application created first.
TEST_F(TeamApiClientBackendTest, SessionSyncAndNotesEndpointsSendTheirQueriesInOrder) {
    auto client = makeClient();
    const auto app = client.createApplication({"Shop", std::nullopt, std::nullopt, std::nullopt});
    TestSession local(Uuid::generate(), Platform::iOS, "Shop", "Shop.ipa", app.id, Uuid::generate(),
                      TestSessionStatus::completed, *parseIso8601("2025-03-01T09:15:02.500Z"));
    local.simulatorRuntimeIdentifier = "com.apple.CoreSimulator.SimRuntime.iOS-17-5";
    const auto session = client.createTestSession(CreateTestSessionRequestDTO(local));
    EXPECT_EQ(session.id, local.id);
    EXPECT_EQ(session.simulatorRuntimeIdentifier, local.simulatorRuntimeIdentifier);
    EXPECT_EQ(teamRequests().back().body, CreateTestSessionRequestDTO(local).encode());
    const std::string sessionPath = "api/v1/test-sessions/" + local.id.toString();
    const Uuid me = Uuid::fromString(member.userId);

    client.archiveSessionForMe(local.id);
    expectSent(teamRequests(), "POST", sessionPath + "/archive-for-me");
    client.restoreSessionForMe(local.id);
    expectSent(teamRequests(), "DELETE", sessionPath + "/archive-for-me");
    EXPECT_EQ(client.addTestSessionShare(local.id, me).sharedRecipientIds, std::vector<Uuid>{me});
    expectSent(teamRequests(), "POST", sessionPath + "/shares", {}, R"({"recipientUserId":")" + me.toString() + R"("})");
    client.removeTestSessionShare(local.id, me);
    expectSent(teamRequests(), "DELETE", sessionPath + "/shares/" + me.toString());
    EXPECT_EQ(client.addSessionTag(local.id, kTagId).tagIds, std::vector<Uuid>{kTagId});
    expectSent(teamRequests(), "POST", sessionPath + "/tags", {}, R"({"tagId":")" + kTagId.toString() + R"("})");
    EXPECT_EQ(client.removeSessionTag(local.id, kTagId).tagIds, std::vector<Uuid>{});
    expectSent(teamRequests(), "DELETE", sessionPath + "/tags/" + kTagId.toString());
    client.deleteTestSession(local.id);
    expectSent(teamRequests(), "DELETE", sessionPath);
    client.restoreTestSession(local.id);
    expectSent(teamRequests(), "POST", sessionPath + "/restore");

    // No since and an empty since are different requests: nullopt drops the parameter, while an
    // empty string sends it with no value.
    const auto page = client.fetchSyncPage(std::nullopt, 200);
    expectSent(teamRequests(), "GET", "api/v1/sync", "limit=200");
    EXPECT_EQ(page.applications.size(), 1u);
    client.fetchSyncPage(std::string(), 200);
    expectSent(teamRequests(), "GET", "api/v1/sync", "limit=200&since=");
    client.fetchSyncPage("2025-03-01T09:15:02.000+02:00", 5);
    expectSent(teamRequests(), "GET", "api/v1/sync", "limit=5&since=2025-03-01T09%3A15%3A02.000%2B02%3A00");

    const auto history = client.fetchChangeRecords("TESTED_APPLICATION", app.id, 0, 10);
    expectSent(teamRequests(), "GET", "api/v1/change-records",
               "entityType=TESTED_APPLICATION&entityId=" + app.id.toString() + "&offset=0&limit=10");
    EXPECT_EQ(history.totalElements, 1);

    client.searchTestSessions(SessionSearchRequest{}, std::nullopt, std::nullopt, 20);
    expectSent(teamRequests(), "GET", "api/v1/test-sessions/search", "limit=20");
    SessionSearchRequest everything;
    everything.query = "log in";
    everything.applicationId = app.id;
    everything.platform = "iOS";
    everything.outcome = "failed";
    everything.createdFromISO = "2025-03-01T00:00:00Z";
    everything.createdToISO = "2025-03-02T00:00:00Z";
    const SessionSearchCursorDTO cursor{"2025-03-01T09:15:02.500Z", local.id};
    // createdMax comes from its own argument, apart from the createdTo filter in the request, and
    // the cursor supplies a pair of time and id. The space in the search text becomes %20, not a
    // plus.
    client.searchTestSessions(everything, cursor, "2025-03-03T00:00:00Z", 20);
    expectSent(teamRequests(), "GET", "api/v1/test-sessions/search",
               "limit=20&q=log%20in&applicationId=" + app.id.toString() +
                   "&platform=iOS&outcome=failed&createdFrom=2025-03-01T00%3A00%3A00Z"
                   "&createdTo=2025-03-02T00%3A00%3A00Z&createdMax=2025-03-03T00%3A00%3A00Z"
                   "&cursorCreatedAt=2025-03-01T09%3A15%3A02.500Z&cursorId=" +
                   local.id.toString());

    const std::string notesPath = "api/v1/applications/" + app.id.toString() + "/authoring-notes";
    EXPECT_EQ(client.setAuthoringNotesLanguage(app.id, "de").language, "de");
    expectSent(teamRequests(), "PUT", notesPath + "/language", {}, R"({"language":"de"})");
    const Uuid topicId = Uuid::generate();
    const auto written = client.updateAuthoringNotesTopic(app.id, "login", {"Tap Sign in", std::nullopt, std::nullopt, topicId});
    expectSent(teamRequests(), "PUT", notesPath + "/topics/login", {},
               R"({"notes":"Tap Sign in","id":")" + topicId.toString() + R"("})");
    EXPECT_EQ(written.notes, "Tap Sign in");
    EXPECT_EQ(client.getAuthoringNotesTopic(app.id, "login").notes, "Tap Sign in");
    expectSent(teamRequests(), "GET", notesPath + "/topics/login");
    const Uuid other = Uuid::generate();
    // Both ids go into one parameter, joined by a comma that is escaped as %2C. The second id
    // belongs to no application, and the call still succeeds.
    client.getAuthoringNotesIndexes({app.id, other});
    expectSent(teamRequests(), "GET", "api/v1/authoring-notes/indexes",
               "appIds=" + app.id.toString() + "%2C" + other.toString());
    // A delete conditioned on an id that isn't the topic's current one is declined with a success
    // status and deleted = false. The topic survives, which is why the unconditional delete below
    // can still report true.
    const auto declined = client.deleteAuthoringNotesTopic(app.id, "login", Uuid::generate());
    EXPECT_FALSE(declined.deleted);
    // ifMatchId= is ten characters, so substr(10) takes the id from the journal; the random one
    // passed above was not kept.
    expectSent(teamRequests(), "DELETE", notesPath + "/topics/login", "ifMatchId=" + teamRequests().back().query.substr(10));
    EXPECT_TRUE(client.deleteAuthoringNotesTopic(app.id, "login", std::nullopt).deleted);
    expectSent(teamRequests(), "DELETE", notesPath + "/topics/login");
    client.resetAuthoringNotes(app.id);
    expectSent(teamRequests(), "DELETE", notesPath);

    client.deleteTestSessionPermanently(local.id);
    expectSent(teamRequests(), "DELETE", sessionPath + "/permanent");
}

// Each row makes the backend answer 200 with no body. A call that must return a record then has
// nothing to decode and throws decodingFailed; one whose reply is discarded returns normally.
TEST_F(TeamApiClientBackendTest, AnEmptySuccessFailsARecordReplyButNotADiscardedOne) {
    auto client = makeClient();
    const auto app = client.createApplication({"Shop", std::nullopt, std::nullopt, std::nullopt});
    const auto preset = client.createPreset({std::nullopt, "P", std::nullopt, std::nullopt, "LOCAL"});
    LogCapture log;
    struct Case {
        const char* method;
        std::string path;
        std::function<void()> call;
        const char* label; // nullptr: the reply is discarded
    };
    const Uuid sessionId = Uuid::generate();
    // Method and path must name the same request that the call sends, or the fault would not apply
    // and the row would test the backend's normal answer.
    const Case cases[] = {
        {"DELETE", "api/v1/applications/" + app.id.toString(), [&] { client.archiveApplication(app.id); },
         "archiveApplication"},
        {"DELETE", "api/v1/presets/" + preset.id.toString(), [&] { client.deletePreset(preset.id); }, nullptr},
        {"POST", "api/v1/test-sessions/" + sessionId.toString() + "/archive-for-me",
         [&] { client.archiveSessionForMe(sessionId); }, "archiveSessionForMe"},
        {"DELETE", "api/v1/test-sessions/" + sessionId.toString(), [&] { client.deleteTestSession(sessionId); }, nullptr},
        {"POST", "api/v1/test-cases", [&] { client.createTestCase({"T", {}, {}, {}, {}, {}, {}}); }, "createTestCase"},
        {"GET", "api/v1/sync", [&] { client.fetchSyncPage(std::nullopt, 200); }, "sync"},
        {"GET", "api/v1/applications/" + app.id.toString() + "/authoring-notes/topics/t",
         [&] { client.getAuthoringNotesTopic(app.id, "t"); }, "getAuthoringNotesTopic"},
    };
    for (const auto& c : cases) {
        fault(c.method, c.path, 200);
        if (!c.label) {
            EXPECT_NO_THROW(c.call()) << c.path;
            continue;
        }
        try {
            c.call();
            ADD_FAILURE() << c.label << " accepted an empty reply";
        } catch (const TeamApiError& e) {
            EXPECT_EQ(e.kind(), C::decodingFailed) << c.label;
            // The labels differ from row to row, so an earlier row's log line can't satisfy this
            // check. A label isn't always the method's name: fetchSyncPage logs as sync.
            EXPECT_TRUE(log.mentions("TeamApiClient", std::string("Decode error for ") + c.label + ": ")) << log.dump();
        }
    }
}

// With 30 seconds left the token is due for a refresh, and that refresh goes out even though
// usable is false. The refusal comes after the request is prepared, so the journal has an auth
// entry but no team entry. The 503 is made by the client itself.
TEST_F(TeamApiClientBackendTest, FailFastRefusesWithoutARequestButAfterPreparingIt) {
    auto client = makeClient();
    store.save(sessionExpiringIn(30s));
    usable = false;
    LogCapture log;
    try {
        client.fetchSyncPage(std::nullopt, 200);
        ADD_FAILURE() << "sent while the backend is known to be down";
    } catch (const TeamApiError& e) {
        EXPECT_EQ(e.kind(), C::serverError);
        EXPECT_EQ(e.status(), 503);
    }
    EXPECT_TRUE(teamRequests().empty());
    EXPECT_TRUE(refreshed()) << "makeRequest ran, with its refresh of a token about to expire";
    EXPECT_EQ(log.category("TeamApiClient"),
              std::vector<std::string>{"DEBUG ⏸️ sync refused — backend known unavailable (fail-fast)"});
    // The refusal learned nothing new about the backend, so it isn't reported as another outage.
    EXPECT_TRUE(events.empty());
}

// The limit is inclusive: 61 seconds left sends the stored token as it is, 60 refreshes first. The
// 61-second case runs first because the journal keeps earlier refreshes.
TEST_F(TeamApiClientBackendTest, TokensWithinSixtySecondsAreRefreshedFirst) {
    auto client = makeClient();
    store.save(sessionExpiringIn(61s));
    client.fetchSyncPage(std::nullopt, 1);
    EXPECT_FALSE(refreshed());
    store.save(sessionExpiringIn(60s));
    client.fetchSyncPage(std::nullopt, 1);
    EXPECT_TRUE(refreshed());
    EXPECT_NE(store.load()->refreshToken, member.refreshToken) << "the refreshed session was stored";

    store.clear();
    LogCapture log;
    try {
        client.fetchSyncPage(std::nullopt, 1);
        ADD_FAILURE();
    } catch (const TeamApiError& e) {
        EXPECT_EQ(e.kind(), C::forbidden);
    }
    EXPECT_TRUE(log.category("TeamApiClient").empty()) << "nothing is sent or logged without a session";
}

// One row of the failure table: faults to set, and what the caller gets and the monitor hears.
struct FailureRow {
    const char* name;
    std::vector<Fault> faults;
    // Empty means the call should succeed.
    std::optional<C> expected;
    // 0 means the status isn't checked.
    int status = 0;
    // Compared for each row, so leaving it empty demands that no event is reported.
    std::vector<BackendHealthEvent> events = {};
};

// A 401 leads to a refresh and one retry, and the retry's answer decides the result: 409 becomes
// versionConflict, a second 401 becomes forbidden. If the refresh itself fails with 503 or 502,
// the caller gets that status but the monitor hears nothing. A 503 or 504 on the team request is
// reported as an outage, a 500 is not.
TEST_F(TeamApiClientBackendTest, FailureTableOfThePipeline) {
    const auto f = [](std::string path, int status, std::string body = {}) {
        return Fault{"", std::move(path), status, std::move(body), 0ms, 1, 1.0};
    };
    // Faults in a row are matched by path and used in order. For "401 then 409" the first sync
    // request gets the 401, the refresh succeeds because no fault names it, and the retry gets the
    // 409. The error code DB_UNAVAILABLE turns a 503 into a dbUnavailable event instead of an
    // unreachable one.
    const std::vector<FailureRow> rows{
        {"401 then 200", {f("api/v1/sync", 401)}, std::nullopt},
        {"401, refresh hits 503", {f("api/v1/sync", 401), f("api/v1/auth/refresh", 503)}, C::serverError, 503},
        {"401, refresh answer lost", {f("api/v1/sync", 401), f("api/v1/auth/refresh", 502)}, C::serverError, 502},
        {"401, refresh rejected", {f("api/v1/sync", 401), f("api/v1/auth/refresh", 401, R"({"errorCode":"TOKEN_INVALID"})")},
         C::forbidden},
        {"401 then 409", {f("api/v1/sync", 401), f("api/v1/sync", 409, R"({"errorCode":"VERSION_CONFLICT"})")},
         C::versionConflict},
        {"401 then 404", {f("api/v1/sync", 401), f("api/v1/sync", 404)}, C::notFound},
        {"401 then 503", {f("api/v1/sync", 401), f("api/v1/sync", 503)}, C::serverError, 503,
         {BackendHealthEvent::unreachable("sync: HTTP 503")}},
        {"401 twice", {f("api/v1/sync", 401), f("api/v1/sync", 401)}, C::forbidden},
        {"503 DB_UNAVAILABLE", {f("api/v1/sync", 503, R"({"errorCode":"DB_UNAVAILABLE"})")}, C::serverError, 503,
         {BackendHealthEvent::dbUnavailable(503)}},
        {"504", {f("api/v1/sync", 504)}, C::serverError, 504, {BackendHealthEvent::unreachable("sync: HTTP 504")}},
        {"500", {f("api/v1/sync", 500)}, C::serverError, 500},
        {"403 NOT_ORG_MEMBER", {f("api/v1/sync", 403, R"({"errorCode":"NOT_ORG_MEMBER"})")}, C::notOrgMember},
        {"413", {f("api/v1/sync", 413, R"({"message":"Too big"})")}, C::payloadTooLarge},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh session each row: a rejected refresh clears the store.
        backend.server().faults().clear();
        member = backend.signIn(member.userId, member.orgId);
        store.save(sessionExpiringIn(3600s));
        events.clear();
        for (const auto& fault : row.faults) backend.server().faults().add(fault);
        auto client = makeClient();
        try {
            client.fetchSyncPage(std::nullopt, 10);
            EXPECT_FALSE(row.expected) << "succeeded";
        } catch (const TeamApiError& e) {
            // Ends the test here, since reading an empty expected on the next line would be
            // undefined.
            ASSERT_TRUE(row.expected) << caseName(e.kind());
            EXPECT_EQ(e.kind(), *row.expected) << caseName(e.kind());
            if (row.status) {
                EXPECT_EQ(e.status(), row.status);
            }
        }
        EXPECT_EQ(events, row.events);
    }
}

// The first try gets the 401, the refresh succeeds, and the retry gets the 426. An upgrade answer
// leaves the client as HTTPInterceptionError, so a caller that handles just TeamApiError won't
// catch it. The empty catch is the passing path, and any other exception fails the test.
TEST_F(TeamApiClientBackendTest, UpgradeRequiredOnTheRetryIsTheUpgradeNotice) {
    auto client = makeClient();
    fault("", "api/v1/sync", 401);
    fault("", "api/v1/sync", 426, "{}"); // unusable details: no notice is published to the app state
    try {
        client.fetchSyncPage(std::nullopt, 10);
        ADD_FAILURE();
    } catch (const TeamApiError& e) {
        ADD_FAILURE() << "mapped as " << caseName(e.kind());
    } catch (const HTTPInterceptionError&) {
    }
}

TEST_F(TeamApiClientBackendTest, DroppedConnectionsReportTheLabelAndDescription) {
    TcpFaultProxy proxy("127.0.0.1", backend.server().port());
    auto client = makeClient(proxy.url());
    proxy.setMode(TcpFaultProxy::Mode::resetBeforeRequest);
    LogCapture log;
    std::string description;
    try {
        client.fetchSyncPage(std::nullopt, 10);
        ADD_FAILURE();
    } catch (const TeamApiError& e) {
        EXPECT_EQ(e.kind(), C::networkError);
        // The text depends on the network error met, so it is taken from the exception and then
        // expected in the event after the sync label.
        description = e.text();
    }
    ASSERT_FALSE(description.empty());
    EXPECT_EQ(events, std::vector<BackendHealthEvent>{BackendHealthEvent::unreachable("sync: " + description)});
    EXPECT_TRUE(log.mentions("TeamApiClient", "NETWORK ERROR GET " + proxy.url() + "/api/v1/sync?limit=10 (sync)"))
        << log.dump();
}

// With 10 seconds left each of the four copies needs a refresh. They meet in the fixture's
// interceptor and store, so one refresh serves all of them.
TEST_F(TeamApiClientBackendTest, CopiesOnSeveralThreadsShareOneRefresh) {
    const auto client = makeClient();
    store.save(sessionExpiringIn(10s));
    std::atomic<int> succeeded{0};
    {
        // The inner block joins the threads: jthread's destructor waits, so the counts below are
        // final.
        std::vector<std::jthread> threads;
        for (int i = 0; i < 4; ++i)
            threads.emplace_back([copy = client, &succeeded]() mutable {
                // An exception leaving a thread's function would end the whole process, so it is
                // caught here and shows up as a missing success.
                try {
                    copy.fetchSyncPage(std::nullopt, 5);
                    ++succeeded;
                } catch (const std::exception&) {
                    // counted as a failure below
                }
            });
    }
    EXPECT_EQ(succeeded, 4);
    int refreshes = 0;
    for (const auto& e : backend.server().journal()) refreshes += e.path == "api/v1/auth/refresh";
    EXPECT_EQ(refreshes, 1);
    // Four requests for four calls: no copy went out with an outdated token and had to retry.
    EXPECT_EQ(teamRequests().size(), 4u);
}

// The token is already stopped when the call starts. The result is CancellationError, not
// networkError, and no event is sent, because a caller giving up says nothing about the backend.
TEST_F(TeamApiClientBackendTest, AStopRequestEndsTheCallWithoutAnOutageReport) {
    auto client = makeClient();
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(client.fetchSyncPage(std::nullopt, 10, stop.get_token()), CancellationError);
    EXPECT_TRUE(events.empty());
}

// Provokes a success, a refreshed retry and an error answer, then checks the log twice: the
// client's own lines for their format, the whole dump for values that must not appear. The file
// address, its signature, the typed text in the script and the tokens are there for the second
// check.
TEST_F(TeamApiClientBackendTest, LogLinesKeepTheirFormatsAndNoSecrets) {
    auto client = makeClient();
    const auto app = client.createApplication({"Shop", std::nullopt, std::nullopt, std::nullopt});
    LogCapture log;
    const auto file = client.createTestFileInfo({std::nullopt, app.id, "shop.apk",
                                                 "https://files.example/shop.apk?X-Amz-Signature=sig0123", "c1",
                                                 std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                 std::nullopt, std::nullopt, std::nullopt, "working", std::nullopt});
    client.createTestCase({"Login", std::nullopt, R"([{"type":"fill","text":"pa55word"}])", app.id, std::nullopt,
                           std::nullopt, std::nullopt});
    fault("", "api/v1/sync", 401);
    client.fetchSyncPage(std::nullopt, 3);
    fault("", "api/v1/test-file-infos", 409,
          R"({"errorCode":"DUPLICATE_CHECKSUM","existingId":")" + file.id.toString() +
              R"(","downloadUrl":"https://files.example/shop.apk?X-Amz-Signature=sig0123"})");
    try {
        client.createTestFileInfo({std::nullopt, app.id, "again.apk", "https://files.example/x?X-Amz-Signature=sig0123",
                                   "c1", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                   std::nullopt, std::nullopt, std::nullopt, "working", std::nullopt});
        ADD_FAILURE();
    } catch (const TeamApiError& e) {
        EXPECT_EQ(e.kind(), C::duplicateChecksum);
        EXPECT_EQ(e.existingId(), file.id);
    }

    const auto lines = log.category("TeamApiClient");
    const std::string all = log.dump();
    // Latencies and trace ids change from run to run, so lines are matched up to the point where
    // such a value begins.
    const auto startsWith = [&](const std::string& prefix) {
        for (const auto& l : lines)
            if (l.starts_with(prefix)) return true;
        return false;
    };
    EXPECT_TRUE(startsWith("INFO REQUEST POST " + backend.server().url() + "/api/v1/test-file-infos\n  headers=[")) << all;
    // Success lines give the relative path; the error line below gives the full address with the
    // label in brackets. For this call the label is the path, for the sync calls it is sync.
    EXPECT_TRUE(startsWith("INFO RESPONSE 201 POST api/v1/test-file-infos — latencyMs=")) << all;
    EXPECT_TRUE(startsWith("INFO 401 → пробуем refresh + retry для GET sync (traceId=")) << all;
    EXPECT_TRUE(startsWith("INFO 401 retry OK 200 sync — latencyMs=")) << all;
    EXPECT_TRUE(startsWith("ERROR RESPONSE 409 POST " + backend.server().url() + "/api/v1/test-file-infos (api/v1/test-file-infos)\n  latencyMs=")) << all;
    EXPECT_TRUE(log.mentions("TeamApiClient", "bodyPreview=<empty>")) << all;
    EXPECT_TRUE(log.mentions("TeamApiClient", "\"Authorization\": \"***\"")) << all;
    // Loaded after the calls, so it holds the tokens from the refresh that the 401 forced, while
    // member still has the ones from sign-in. Both sets are searched for.
    const auto session = store.load();
    for (const std::string& secret : {member.accessToken, member.refreshToken, session->accessToken,
                                     session->refreshToken, std::string("sig0123"), std::string("files.example"),
                                     std::string("pa55word")})
        EXPECT_EQ(all.find(secret), std::string::npos) << secret;
}

} // namespace
} // namespace kelvora::backend::testing
