// The team sync cycle against the local backend: real pulls through the team API client into a
// temporary store, and canned pages for the paging edge cases.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include <SQLiteCpp/Database.h>

#include "BackendHarness.h"
#include "auth/AuthApiClient.h"
#include "auth/AuthenticatedRequestInterceptor.h"
#include "auth/SessionStore.h"
#include "backend/BackendAvailabilityMonitor.h"
#include "config/AppSignals.h"
#include "fakes/proxy/TcpFaultProxy.h"
#include "notes/NotesSyncEngine.h"
#include "persistence/ChangeRecordRepository.h"
#include "persistence/DataWipeService.h"
#include "persistence/ModelStore.h"
#include "persistence/TestCaseRepository.h"
#include "persistence/TestedApplicationRepository.h"
#include "platform/http/HttpClient.h"
#include "support/DateTime.h"
#include "support/UserDefaults.h"
#include "team/TeamApiClient.h"
#include "team/TeamApiError.h"
#include "team/records/ISO8601Date.h"
#include "team/sync/FetchChangeHistoryUseCase.h"
#include "team/sync/TeamOutboxDraining.h"
#include "team/sync/TeamSyncCursorStore.h"
#include "team/sync/TeamSyncService.h"
#include "testing/Eventually.h"
#include "testing/LogCapture.h"

namespace kelvora::backend::testing {
namespace {

using namespace std::chrono_literals;
using kelvora::testing::LogCapture;
using nlohmann::json;

// The log checks match on this category, so it has to equal the one the service logs under.
constexpr const char* kTeamSyncServiceCategory = "TeamSyncService";

// Decodes a form-style query: %3A becomes a colon and a plus becomes a space. A percent sign
// without two characters after it is copied as it stands, and one followed by something other than
// hex digits makes std::stoi throw.
std::string percentDecoded(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i] == '+' ? ' ' : text[i];
        }
    }
    return out;
}

// The since value of a sync request's query, none when left out.
std::optional<std::string> sinceOf(const std::string& query) {
    const auto at = query.find("since=");
    if (at == std::string::npos) return std::nullopt;
    const auto end = query.find('&', at);
    // The 6 is the length of "since=". For "since=A&limit=200" the ampersand is at 7, so the value
    // is 7 - 0 - 6 = 1 character long. Without an ampersand the value runs to the end of the
    // query.
    return percentDecoded(query.substr(at + 6, end == std::string::npos ? std::string::npos : end - at - 6));
}

// A sync page with the required lists empty and `fields` on top.
std::string cannedPage(json fields) {
    json j = {{"applications", json::array()}, {"testCases", json::array()}, {"testFileInfos", json::array()},
              {"presets", json::array()},      {"testSessions", json::array()}, {"changeRecords", json::array()}};
    // update() replaces whole top-level keys, so a test that passes "applications" swaps the empty
    // list for its own. hasMore, nextSince and syncTimestamp stay absent unless given, which is
    // itself a case under test.
    j.update(fields);
    return j.dump();
}

// Stands in for the outbox so that a test can tell whether a cycle drained it. The counter is
// atomic because the periodic loop may call it away from the test's thread.
class CountingDrain final : public TeamOutboxDraining {
public:
    void requestDrain() override {}
    void drainAndWait() override { ++passes; }
    std::atomic<int> passes{0};
};

class TeamSyncServiceTest : public ::testing::Test {
protected:
    // Signs the member in before any test body runs. The session is issued at the manual clock's
    // time and lasts 3600 s, so a test that moves the clock further than that would meet an
    // expired token.
    TeamSyncServiceTest() {
        AuthSession s;
        s.accessToken = member.accessToken;
        s.refreshToken = member.refreshToken;
        s.expiresIn = 3600;
        s.issuedAt = clock.now();
        s.user.id = member.userId;
        sessions.save(s);
    }

    void seed(json fixture) {
        // The fixture is tied to the signed-in member's organization, so that the seeded records
        // are in the team this client pulls. Any organization or users a test passes in are
        // overwritten.
        fixture["organization"] = {{"id", member.orgId}};
        fixture["users"] = {{{"email", "member@kelvora.local"}}};
        backend.server().seed(fixture.dump());
    }
    // Queues canned answers for the sync endpoint. They are used in the order they were added, and
    // once they are used up the real backend answers again; several tests rely on that for their
    // last cycle.
    void respond(int status, std::string body, int count = 1) {
        backend.server().faults().add(Fault{"GET", "api/v1/sync", status, std::move(body), 0ms, count, 1.0});
    }
    void respondPage(json fields) { respond(200, cannedPage(std::move(fields))); }
    void refuse(int count = 1) { respond(403, R"({"errorCode":"NOT_ORG_MEMBER"})", count); }

    // The since of every sync request so far, in order.
    std::vector<std::optional<std::string>> sentSince() {
        // Reads the whole journal, canned answers included. It covers everything since the journal
        // was last cleared, not just the latest cycle.
        std::vector<std::optional<std::string>> out;
        for (const auto& e : backend.server().journal())
            if (e.path == "api/v1/sync") out.push_back(sinceOf(e.query));
        return out;
    }

    // Builds a new service over the fixture's store, or over another one, and destroys the one
    // before. References from an earlier call are dead afterwards. A monitor or store passed in
    // must outlive the service, so tests that use local ones reset sync before they end.
    TeamSyncService& service(BackendAvailabilityMonitor* monitor = nullptr, ModelStore* over = nullptr) {
        // The old service holds a plain pointer to the notes engine, so it has to go before the
        // engine is replaced.
        sync.reset();
        notes = NotesSyncEngine::overStore(api, over ? *over : store, clock);
        sync = std::make_unique<TeamSyncService>(TeamSyncService::Dependencies{
            api, over ? *over : store, defaults, clock, monitor, &drain, notes.get(),
            [this](const std::string& feature) { tracked.push_back(feature); }, &signals});
        return *sync;
    }

    BackendHarness backend{[](BackendOptions& o) { o.journalContent = true; }};
    BackendHarness::Member member = backend.seedMember();
    // Time stands still unless a test moves it, so stored times and logged durations can be
    // compared exactly.
    ManualClock clock{*parseIso8601("2026-03-01T12:00:00Z")};
    HttpClient http;
    InMemorySessionStore sessions;
    BackendAuthApiClient authClient{backend.server().url(), http, AppEnvironment{}, clock};
    AuthenticatedRequestInterceptor interceptor{authClient, sessions, clock};
    TeamApiClient api{backend.server().url(), http, interceptor, sessions, AppEnvironment{},
                      [](const BackendHealthEvent&) {}, AppLogger("TeamApiClient"), {}, clock, 5s};
    TempDir dir{"kelvora-teamsync"};
    ModelStore store{ModelStore::storeFile("local", dir.path())};
    UserDefaults defaults{dir / "defaults.json"};
    AppSignals signals;
    std::mutex mutex;
    std::vector<int> completions;
    Connection completed = signals.teamSyncDidComplete.connect([this](int n) {
        // The signal can arrive from the periodic loop's thread, hence the lock.
        std::lock_guard lock(mutex);
        completions.push_back(n);
    });
    std::vector<std::string> tracked;
    CountingDrain drain;
    std::unique_ptr<NotesSyncEngine> notes;
    // Declared last and so destroyed first, while the store, the drain, the notes engine and the
    // signals it points to still exist.
    std::unique_ptr<TeamSyncService> sync;
};

TEST_F(TeamSyncServiceTest, AFullPullStoresEverythingAndTheNextCycleAsksFromTheCursor) {
    // Two applications and one test case make the 3 expected below; the session tag is seeded as
    // well but is not part of that total.
    seed({{"applications", {{{"appName", "Shop"}}, {{"appName", "Bank"}}}},
          {"testCases", {{{"title", "Login"}}}},
          {"sessionTags", {{{"name", "Flaky"}}}}});
    auto& s = service();
    LogCapture log;
    s.runSyncCycle();

    // A store without a cursor sends no since at all, which asks for everything.
    EXPECT_EQ(sentSince(), std::vector<std::optional<std::string>>{std::nullopt});
    EXPECT_TRUE(log.contains("INFO", kTeamSyncServiceCategory, "🔄 Sync started — since=nil (full pull)")) << log.dump();
    EXPECT_TRUE(log.contains("DEBUG", kTeamSyncServiceCategory, "⬇️ Sync page #1 — requesting since=nil (full pull) limit=200"));
    // The duration is 0.00 s because the manual clock does not move during the cycle.
    EXPECT_TRUE(log.mentions(kTeamSyncServiceCategory, "✅ Sync completed in 0.00s — pages=1, totalProcessed=3, "
                                        "applications=2 (2 new, 0 updated), testCases=1 (1 new, 0 updated)"));
    EXPECT_TRUE(log.mentions(kTeamSyncServiceCategory, "authoringNotes=0 downloaded, 0 deleted, 0 apps reconciled, 0 pushed, "
                                        "0 deletes settled, changeRecords="));
    EXPECT_EQ(TestedApplicationRepository(store).fetchAll(true).size(), 2u);
    EXPECT_EQ(drain.passes, 1) << "the outbox drains before the pull";
    EXPECT_EQ(completions, std::vector<int>{3});
    EXPECT_EQ(tracked, std::vector<std::string>{"team_sync"});
    EXPECT_TRUE(s.syncComplete.get());
    EXPECT_EQ(s.lastSyncTimestamp.get(), clock.now());
    EXPECT_FALSE(s.isSyncing());
    const auto cursor = s.serverCursorISO();
    ASSERT_TRUE(cursor);

    // Nothing new: the cursor is sent back and the notice still goes out, with 0.
    clock.advance(20s);
    // The 20 s step makes the two cycles' times differ, so the check on lastSyncTimestamp shows
    // that an empty cycle updates it too.
    s.runSyncCycle();
    EXPECT_EQ(sentSince().back(), cursor);
    EXPECT_EQ(completions, (std::vector<int>{3, 0}));
    EXPECT_EQ(s.lastSyncTimestamp.get(), clock.now());
}

// Runs one cycle per row over canned pages and checks which cursor survives. A normal end stores
// the last syncTimestamp seen on any page, or the local clock's time if there was none. An aborted
// pull stores the last nextSince that moved forward, or keeps the starting cursor.
TEST_F(TeamSyncServiceTest, HowAPullEndsDecidesTheStoredCursor) {
    struct Row {
        const char* name;
        std::optional<std::string> startCursor;
        std::vector<json> pages;
        // For an aborted pull this is never the page's syncTimestamp: saving that would skip the
        // changes on pages that were not fetched.
        std::optional<std::string> cursor; // after the cycle
        bool completedNormally;
    };
    // Written without a fraction on purpose of comparison: a page's nextSince with ".000Z" is the
    // same instant in other text and must not count as progress.
    const std::string t0 = "2025-01-01T00:00:00Z";
    const std::string t1 = "2025-01-01T00:00:01.000Z", t2 = "2025-01-01T00:00:02.000Z";
    const std::string t3 = "2025-01-01T00:00:03.000Z", t9 = "2025-01-01T00:00:09.000Z";
    // The manual clock's start in the cursor's format with milliseconds.
    const std::string localNow = "2026-03-01T12:00:00.000Z";
    // In the row where page 3 does not advance, the requests ask from t0, t1 and t2. Page 3 offers
    // t2 again, so the pull aborts with t2 stored and t9 ignored. hasMore without a nextSince
    // counts as the last page, whereas a nextSince that cannot be read counts as an abort.
    const std::vector<Row> rows = {
        {"no hasMore", std::nullopt, {{{"syncTimestamp", t9}}}, t9, true},
        {"hasMore without nextSince", t0, {{{"hasMore", true}, {"syncTimestamp", t9}}}, t9, true},
        {"no syncTimestamp anywhere", t0,
         {{{"hasMore", true}, {"nextSince", t1}}, {{"hasMore", false}}}, localNow, true},
        {"an earlier page's syncTimestamp stays", t0,
         {{{"hasMore", true}, {"nextSince", t1}, {"syncTimestamp", t9}}, {{"hasMore", false}}}, t9, true},
        {"first nextSince equal to since, written differently", t0,
         {{{"hasMore", true}, {"nextSince", "2025-01-01T00:00:00.000Z"}, {"syncTimestamp", t9}}}, t0, false},
        {"unreadable nextSince", t0, {{{"hasMore", true}, {"nextSince", "soon"}}}, t0, false},
        {"page 3 does not advance", t0,
         {{{"hasMore", true}, {"nextSince", t1}},
          {{"hasMore", true}, {"nextSince", t2}},
          {{"hasMore", true}, {"nextSince", t2}, {"syncTimestamp", t9}}},
         t2, false},
        {"page 2 goes back in time", std::nullopt,
         {{{"hasMore", true}, {"nextSince", t3}}, {{"hasMore", true}, {"nextSince", t1}}}, t3, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        backend.server().faults().clear();
        // sentSince() reads the whole journal, so requests left from the row before would spoil
        // both the count and the first since.
        backend.server().clearJournal();
        // Rows without a starting cursor need this, or they would begin from the one the previous
        // row stored.
        TeamSyncCursorStore::clear(store);
        if (row.startCursor) TeamSyncCursorStore::save(store, *row.startCursor);
        for (const auto& p : row.pages) respondPage(p);
        auto& s = service();
        LogCapture log;
        s.runSyncCycle();
        // One request per canned page shows that the pull stopped where the row says and asked for
        // nothing more.
        EXPECT_EQ(sentSince().size(), row.pages.size());
        EXPECT_EQ(sentSince().front(), row.startCursor);
        EXPECT_EQ(s.serverCursorISO(), row.cursor);
        EXPECT_EQ(s.syncComplete.get(), row.completedNormally);
        EXPECT_TRUE(s.lastSyncTimestamp.get()) << "an aborted pull still completes the cycle";
        EXPECT_TRUE(log.mentions(kTeamSyncServiceCategory, std::string("completedNormally=") +
                                                (row.completedNormally ? "true" : "false") +
                                                ", nextCursor=" + row.cursor.value_or("nil")))
            << log.dump();
        if (!row.completedNormally) {
            EXPECT_TRUE(log.mentions(kTeamSyncServiceCategory, "cursor stays at last good value")) << log.dump();
        }
    }
    // Completions pile up over all rows, so equal sizes mean one notice per cycle, the aborted
    // ones included.
    EXPECT_EQ(completions.size(), rows.size());
}

TEST_F(TeamSyncServiceTest, TheAbortMessageNamesThePageAndBothTexts) {
    TeamSyncCursorStore::save(store, "2025-01-01T00:00:00Z");
    // Both texts name the same instant, so the check for progress has to compare times and not
    // strings. The message prints each text as it was received or stored.
    respondPage({{"hasMore", true}, {"nextSince", "2025-01-01T00:00:00.000Z"}});
    LogCapture log;
    service().runSyncCycle();
    EXPECT_TRUE(log.contains("ERROR", kTeamSyncServiceCategory,
                             "⛔️ Sync pagination aborted on page #1 — nextSince=2025-01-01T00:00:00.000Z did not "
                             "advance past since=2025-01-01T00:00:00Z; cursor stays at last good value"))
        << log.dump();
}

TEST_F(TeamSyncServiceTest, TheHundredPageCapStopsAndTheNextCycleResumes) {
    // Gives the cursor text i seconds after the start of 2025, so page i hands out second i and
    // each page moves forward by one.
    auto text = [](int i) { return formatISO8601FractionalDate(*parseIso8601("2025-01-01T00:00:00Z") + std::chrono::seconds(i)); };
    // The syncTimestamp at second 500 lies past every nextSince. If the capped pull stored it, the
    // pages after the hundredth would be skipped for good.
    for (int i = 1; i <= 100; ++i) respondPage({{"hasMore", true}, {"nextSince", text(i)}, {"syncTimestamp", text(500)}});
    auto& s = service();
    LogCapture log;
    s.runSyncCycle();
    EXPECT_EQ(sentSince().size(), 100u);
    // The first request has no since, so the request at index 99 carries the nextSince of page 99,
    // and page 100 supplies the cursor that is stored.
    EXPECT_EQ(sentSince()[99], text(99));
    EXPECT_EQ(s.serverCursorISO(), text(100));
    EXPECT_FALSE(s.syncComplete.get());
    EXPECT_TRUE(log.contains("ERROR", kTeamSyncServiceCategory,
                             "⛔️ Sync pagination hit the 100-page cap — cycle aborted; cursor stays at last good "
                             "nextSince and the next cycle resumes from there"));
    EXPECT_TRUE(log.mentions(kTeamSyncServiceCategory, "pages=100, "));

    // The hundred canned pages are used up, so the real backend answers this cycle and it ends
    // normally.
    s.runSyncCycle();
    EXPECT_EQ(sentSince().back(), text(100));
    EXPECT_TRUE(s.syncComplete.get());
}

// A failed request differs from an aborted pull: pages 1 and 2 stay in the store, yet the cursor
// does not move to their nextSince. The next cycle therefore fetches the same range again, so
// storing a record twice must do no harm.
TEST_F(TeamSyncServiceTest, AFailureOnPageThreeKeepsTheSavedPagesAndTheCursor) {
    const std::string start = "2025-01-01T00:00:00.000Z";
    TeamSyncCursorStore::save(store, start);
    auto app = [](const char* id, const char* name) {
        return json{{"id", id}, {"orgId", "7C9E6679-7425-40DE-944B-E07FC1F90AE7"}, {"ownerId", "u"},
                    {"appName", name}, {"sharingScope", "TEAM"}, {"version", 1}, {"isArchived", false},
                    {"createdAt", "2025-01-01T00:00:00Z"}, {"updatedAt", "2025-01-01T00:00:00Z"}};
    };
    respondPage({{"hasMore", true}, {"nextSince", "2025-01-01T00:00:01.000Z"},
                 {"applications", {app("0F8FAD5B-D9CB-469F-A165-70867728950E", "One")}}});
    respondPage({{"hasMore", true}, {"nextSince", "2025-01-01T00:00:02.000Z"},
                 {"applications", {app("A8098C1A-F86E-11DA-BD1A-00112444BE1E", "Two")}}});
    // The third request fails, after two pages that each asked for more.
    respond(500, "");
    auto& s = service();
    LogCapture log;
    s.runSyncCycle();
    EXPECT_EQ(TestedApplicationRepository(store).fetchAll(true).size(), 2u);
    EXPECT_EQ(s.serverCursorISO(), start);
    ASSERT_TRUE(s.syncError.get());
    EXPECT_EQ(*s.syncError.get(), TeamApiError::serverError(500).what());
    // No completion notice goes out for a failed cycle, although two applications were stored.
    EXPECT_TRUE(completions.empty());
    EXPECT_FALSE(s.lastSyncTimestamp.get());
    EXPECT_FALSE(s.isSyncing());
    EXPECT_TRUE(log.contains("ERROR", kTeamSyncServiceCategory,
                             std::string("❌ Sync failed after 0.00s — since=") + start +
                                 ", errorType=TeamApiError, error=" + TeamApiError::serverError(500).what()))
        << log.dump();

    s.runSyncCycle();
    // Indexes 0 to 2 belong to the failed cycle, so index 3 is the new cycle's first request. This
    // also shows that the failed page was not retried within its cycle.
    EXPECT_EQ(sentSince()[3], start) << "the next cycle asks from the old cursor again";
    EXPECT_FALSE(s.syncError.get()) << "a cycle clears the last error when it starts";
}

TEST_F(TeamSyncServiceTest, TheEarlierUserDefaultsCursorIsAdoptedOnceAndRemoved) {
    // The older value is a number of seconds. It is adopted as one second earlier, 23:59:59 of the
    // day before, so the first pull overlaps it a little and a record at the boundary is not
    // missed.
    defaults.setNumber("teamSync.lastSyncTimestamp", 1735689600.0); // 2025-01-01T00:00:00Z
    auto& s = service();
    EXPECT_EQ(s.serverCursorISO(), "2024-12-31T23:59:59.000Z");
    EXPECT_FALSE(defaults.contains("teamSync.lastSyncTimestamp"));

    // The first service has left a cursor in the store; it is cleared so that the second one again
    // finds only the values in the defaults.
    TeamSyncCursorStore::clear(store);
    defaults.setString("teamSync.serverCursorISO", "2025-02-01T00:00:00.000Z");
    defaults.setNumber("teamSync.lastSyncTimestamp", 1735689600.0);
    // This call destroys the service behind s, so only t may be used from here on.
    auto& t = service();
    EXPECT_EQ(t.serverCursorISO(), "2025-02-01T00:00:00.000Z") << "the text wins over the number";
    EXPECT_FALSE(defaults.contains("teamSync.serverCursorISO"));
    EXPECT_FALSE(defaults.contains("teamSync.lastSyncTimestamp"));
    t.runSyncCycle();
    // The adopted text is what actually goes to the server, unchanged and without the one second
    // taken off the number.
    EXPECT_EQ(sentSince().front(), "2025-02-01T00:00:00.000Z");
}

TEST_F(TeamSyncServiceTest, AWipeOrAReplacedStorePullsEverythingAgain) {
    seed({{"applications", {{{"appName", "Shop"}}}}});
    service().runSyncCycle();
    ASSERT_TRUE(sync->serverCursorISO());

    // The cursor lives in the same store as the data. If it outlived the wipe, the next pull would
    // ask only for later changes and the wiped records would not come back.
    DataWipeService(store).wipeAllData();
    EXPECT_FALSE(sync->serverCursorISO()) << "the wipe leaves neither data nor cursor";
    sync->runSyncCycle();
    EXPECT_EQ(sentSince().back(), std::nullopt);
    EXPECT_EQ(TestedApplicationRepository(store).fetchAll(true).size(), 1u);

    // A second, empty store has no cursor, and none may reach it through the shared defaults,
    // which are the same for both services.
    TempDir other("kelvora-teamsync-other");
    ModelStore replaced(ModelStore::storeFile("local", other.path()));
    service(nullptr, &replaced).runSyncCycle();
    EXPECT_EQ(sentSince().back(), std::nullopt);
    EXPECT_EQ(TestedApplicationRepository(replaced).fetchAll(true).size(), 1u);
    // The service refers to the local store above, which is destroyed before the fixture's members
    // are, so it has to go first.
    sync.reset();
}

TEST_F(TeamSyncServiceTest, ACycleWhileTheBackendIsDownChangesNothing) {
    BackendAvailabilityMonitor::Configuration config;
    config.apiBaseURL = backend.server().url();
    // Every request of the monitor's own fails, so it cannot find the backend usable again in the
    // middle of the test.
    config.fetchData = [](const HttpRequest&, std::stop_token) -> HttpResponse { throw std::runtime_error("off"); };
    config.userDefaults = &defaults;
    config.clock = &clock;
    BackendAvailabilityMonitor monitor(config, signals);
    monitor.noteBackendUnreachable("test");
    ASSERT_FALSE(monitor.isUsable());
    auto& s = service(&monitor);
    std::vector<bool> syncing;
    auto c = s.isSyncingChanged.connect([&](bool v) { syncing.push_back(v); });
    LogCapture log;
    s.runSyncCycle();
    EXPECT_TRUE(sentSince().empty());
    // Not even a brief switch to syncing is announced, so listeners see nothing of a skipped
    // cycle.
    EXPECT_TRUE(syncing.empty());
    EXPECT_FALSE(s.syncError.get());
    EXPECT_FALSE(s.lastSyncTimestamp.get());
    // The outbox is left alone too: the check for availability comes before the drain.
    EXPECT_EQ(drain.passes, 0);
    EXPECT_TRUE(log.mentions(kTeamSyncServiceCategory, "⏸️ Sync skipped — backend unavailable since ")) << log.dump();
    // The monitor is a local, so the service that points to it must be gone before it is.
    sync.reset();
}

TEST_F(TeamSyncServiceTest, RefusalsForceOneRefreshThenASuccessResetsTheStreak) {
    auto& s = service();
    int refreshes = 0;
    s.setOnForceSessionRefresh([&] { ++refreshes; });
    // Three refusals for three cycles: the first two only count, and the third reaches the limit
    // and asks for a session refresh.
    refuse(3);
    LogCapture log;
    for (int i = 0; i < 3; ++i) s.runSyncCycle();
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(s.consecutiveNotOrgMember(), 3);
    EXPECT_TRUE(s.didForceRefreshForNotOrgMember());
    EXPECT_TRUE(log.contains("WARN", kTeamSyncServiceCategory, "🚫 Sync refused — NOT_ORG_MEMBER (3 of 3 before checking the session)"))
        << log.dump();
    EXPECT_TRUE(log.contains("INFO", kTeamSyncServiceCategory,
                             "🚫 NOT_ORG_MEMBER streak — forcing a session refresh to tell a dead session from a lost team"));
    // The refusals are used up, so this cycle succeeds, clearing both the count and the note that
    // a refresh was already forced.
    s.runSyncCycle();
    EXPECT_EQ(s.consecutiveNotOrgMember(), 0);
    EXPECT_FALSE(s.didForceRefreshForNotOrgMember());
    EXPECT_FALSE(s.teamAccessRevoked.get());

    // A refusal, another failure, a refusal: the count starts again.
    refuse();
    // A 504 is no refusal, so it breaks the streak. The counts run 1, 0, 1 and the limit of three
    // is not reached, which keeps the refreshes at one.
    respond(504, "");
    refuse();
    std::vector<int> counts;
    for (int i = 0; i < 3; ++i) {
        s.runSyncCycle();
        counts.push_back(s.consecutiveNotOrgMember());
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(refreshes, 1);
}

TEST_F(TeamSyncServiceTest, FourRefusalsRevokeAccessAndStopTheLoop) {
    auto& s = service();
    // The callback runs on the loop's thread while the test reads the counter, hence the atomic.
    std::atomic<int> refreshes{0};
    s.setOnForceSessionRefresh([&] { ++refreshes; });
    // A count of -1 keeps the refusal in place, so the loop would go on being refused if it did
    // not stop itself.
    refuse(-1);
    LogCapture log;
    s.startPeriodicSync(20);
    // The loop has to end by itself. stopAndWait comes after this wait, so it cannot be what
    // stopped it.
    ASSERT_TRUE(kelvora::testing::eventually([&] { return s.teamAccessRevoked.get() && !s.isLoopRunning(); }));
    s.stopAndWait();
    // Refusals one to three lead to the forced refresh, and the fourth shows that the refresh
    // changed nothing, so access is revoked there.
    EXPECT_EQ(sentSince().size(), 4u) << "no cycle after the revocation";
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(log.contains("INFO", kTeamSyncServiceCategory, "▶️ Periodic sync starting — interval=20.0s, serverCursorISO=nil"));
    EXPECT_TRUE(log.contains("WARN", kTeamSyncServiceCategory, "🚫 Sync refused — NOT_ORG_MEMBER (4 of 3 before checking the session)"));
    EXPECT_TRUE(log.contains("ERROR", kTeamSyncServiceCategory,
                             "🚫 NOT_ORG_MEMBER persists after a healthy refresh — stopping periodic sync"));
    EXPECT_TRUE(log.contains("INFO", kTeamSyncServiceCategory, "⏹️ Periodic sync stopped"));
    // Four cycles have three gaps, 60 s in all on the manual clock. Nothing is slept after the
    // fourth, because the loop ends instead of waiting for a next cycle.
    EXPECT_EQ(clock.slept(), 3 * 20s) << "one interval between cycles";
}

TEST_F(TeamSyncServiceTest, StopAndWaitDuringASlowPageReturnsAtOnce) {
    kelvora::testing::TcpFaultProxy proxy("127.0.0.1", backend.server().port());
    proxy.setMode(kelvora::testing::TcpFaultProxy::Mode::replyAfterTimeout, 1000);
    // This client uses the system clock and a time-out of 600 s, so a prompt return can come only
    // from cancelling the request, not from its running out.
    TeamApiClient slow{proxy.url(), http, interceptor, sessions, AppEnvironment{},
                       [](const BackendHealthEvent&) {}, AppLogger("TeamApiClient"), {}, Clock::system(), 600s};
    // A service of its own, built without monitor, outbox or notes engine. It is declared after
    // the proxy and the client it uses, so it is destroyed before them.
    TeamSyncService s(TeamSyncService::Dependencies{slow, store, defaults, clock, nullptr, nullptr, nullptr, {},
                                                    &signals});
    LogCapture log;
    s.startPeriodicSync(20);
    // Stopping is tested only once a connection has reached the proxy and the cycle is under way;
    // stopping earlier could pass without any request to cancel.
    ASSERT_TRUE(kelvora::testing::eventually([&] { return proxy.connections() >= 1 && s.isSyncing(); }));
    s.stopAndWait();
    EXPECT_FALSE(s.isSyncing());
    EXPECT_FALSE(s.isLoopRunning());
    EXPECT_TRUE(log.mentions(kTeamSyncServiceCategory, "🛑 Sync cancelled after ")) << log.dump();
    EXPECT_TRUE(log.contains("INFO", kTeamSyncServiceCategory, "⏹️ Periodic sync stopped (awaited in-flight cycle)"));
    // A cancelled cycle sends no notice and stores no cursor, so the next start pulls from the
    // same place.
    EXPECT_TRUE(completions.empty());
    EXPECT_FALSE(s.serverCursorISO());
}

TEST_F(TeamSyncServiceTest, SearchedSessionsAreStoredAndAnnounced) {
    auto& s = service();
    // An empty result announces nothing, so listeners do not refresh for no reason.
    s.applySearchedSessions({});
    EXPECT_TRUE(completions.empty());
    auto session = [](const char* id) {
        return TestSessionDTO::decode(json{{"id", id}, {"orgId", "7C9E6679-7425-40DE-944B-E07FC1F90AE7"},
                                           {"ownerId", "u"}, {"isArchived", false},
                                           {"createdAt", "2025-01-01T00:00:00Z"}}
                                          .dump());
    };
    // The notice carries the number of sessions handed in, through the same signal that a sync
    // cycle uses.
    s.applySearchedSessions({session("0F8FAD5B-D9CB-469F-A165-70867728950E"),
                             session("A8098C1A-F86E-11DA-BD1A-00112444BE1E")});
    EXPECT_EQ(completions, std::vector<int>{2});
}

TEST_F(TeamSyncServiceTest, AResetForgetsCursorAndTimesAndStopsTheLoop) {
    auto& s = service();
    LogCapture log;
    // Set after the service was built, so it is not adopted as a cursor: the log below still says
    // the cursor was nil. The reset must remove the old key all the same, or the next service
    // could adopt it.
    defaults.setString("teamSync.serverCursorISO", "x");
    s.resetSyncState();
    EXPECT_TRUE(log.contains("INFO", kTeamSyncServiceCategory,
                             "🧹 Sync state reset — cleared serverCursorISO (was nil) and lastSyncTimestamp (was nil)"));
    EXPECT_FALSE(log.mentions(kTeamSyncServiceCategory, "⏹️ Periodic sync stopped")) << "no loop ran";
    EXPECT_FALSE(defaults.contains("teamSync.serverCursorISO"));

    seed({{"applications", {{{"appName", "Shop"}}}}});
    s.runSyncCycle();
    // Copied before the reset, because the log check further down needs the value the reset throws
    // away.
    const auto cursor = *s.serverCursorISO();
    // Set by hand to show that a reset does not give access back; that flag is kept apart from the
    // cursor and the times.
    s.teamAccessRevoked.set(true);
    s.resetSyncState();
    EXPECT_FALSE(s.serverCursorISO());
    EXPECT_FALSE(s.lastSyncTimestamp.get());
    EXPECT_FALSE(s.syncComplete.get());
    EXPECT_TRUE(s.teamAccessRevoked.get()) << "the reset leaves the revocation";
    EXPECT_TRUE(log.contains("INFO", kTeamSyncServiceCategory, "🧹 Sync state reset — cleared serverCursorISO (was " + cursor +
                                                    ") and lastSyncTimestamp (was 2026-03-01T12:00:00Z)"));
}

TEST_F(TeamSyncServiceTest, ChangeHistoryPagesAreStoredOncePerRecord) {
    const std::string entity = "A8098C1A-F86E-11DA-BD1A-00112444BE1E";
    // Builds a record with no author, so the use case has to accept the field's absence.
    auto record = [&](const char* id, const char* type, const char* createdAt) {
        return json{{"id", id},         {"orgId", "7C9E6679-7425-40DE-944B-E07FC1F90AE7"},
                    {"entityType", "TEST_FILE_INFO"}, {"entityId", entity},
                    {"changeType", type}, {"createdAt", createdAt}};
    };
    // The second record has an empty createdAt, which must fall back to the local clock's time
    // instead of failing the page.
    const std::string body =
        json{{"content", {record("0F8FAD5B-D9CB-469F-A165-70867728950E", "UPDATED", "2025-01-01T00:00:00Z"),
                          record("5D6A2A5C-3B9E-4C57-9C52-8E0C6A1F4B10", "restored", "")}},
             {"totalElements", 2}}
            .dump();
    // The same body answers two requests, so the second fetch brings the same two record ids
    // again. The third request then gets the 500.
    for (int i = 0; i < 2; ++i)
        backend.server().faults().add(Fault{"GET", "api/v1/change-records", 200, body, 0ms, 1, 1.0});
    backend.server().faults().add(Fault{"GET", "api/v1/change-records", 500, "", 0ms, 1, 1.0});
    ChangeRecordRepository repository(store);
    FetchChangeHistoryUseCase useCase(api, repository, clock);
    LogCapture log;
    const auto page = useCase.execute("TEST_FILE_INFO", Uuid::fromString(entity), 20, 20);
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[0].changeTypeRaw, "created");
    EXPECT_EQ(page[1].changeTypeRaw, "restored");
    EXPECT_EQ(page[1].createdAt, clock.now());
    EXPECT_FALSE(page[1].authorName);
    EXPECT_TRUE(log.contains("INFO", "FetchChangeHistoryUseCase",
                             "Fetching change history for TEST_FILE_INFO/" + entity + " (offset: 20, limit: 20)"));
    EXPECT_TRUE(log.contains("INFO", "FetchChangeHistoryUseCase",
                             "Fetched 2 change records for TEST_FILE_INFO/" + entity));
    const auto journal = backend.server().journal();
    // The query is decoded as a whole before comparing, so the check depends on the order of the
    // parameters but not on which characters the client escapes.
    EXPECT_EQ(percentDecoded(journal.back().query),
              "entityType=TEST_FILE_INFO&entityId=" + entity + "&offset=20&limit=20");

    // Another offset, but the same two ids in the answer: the count stays at 2 only if records are
    // stored by id.
    useCase.execute("TEST_FILE_INFO", Uuid::fromString(entity), 0, 20);
    auto rows = [&] {
        return store.read([](SQLite::Database& db) { return db.execAndGet("SELECT count(*) FROM \"ChangeRecord\"").getInt64(); });
    };
    EXPECT_EQ(rows(), 2) << "fetching again replaces, never duplicates";
    // The error reaches the caller, and the rows stored by the earlier fetches stay as they were.
    EXPECT_THROW(useCase.execute("TEST_FILE_INFO", Uuid::fromString(entity), 40, 20), TeamApiError);
    EXPECT_EQ(rows(), 2);
}

} // namespace
} // namespace kelvora::backend::testing
