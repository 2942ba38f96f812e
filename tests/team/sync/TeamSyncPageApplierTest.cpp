// Pulled pages into the store: local changes win, versions decide, one transaction per page.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <nlohmann/json.hpp>

#include "persistence/RepositorySupport.h"
#include "persistence/ScriptPresetEntityMapping.h"
#include "persistence/RepositoryTestSupport.h"
#include "support/DateTime.h"
#include "team/sync/TeamRecordMapping.h"
#include "team/sync/TeamSyncCursorStore.h"
#include "team/sync/TeamSyncPageApplier.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

using nlohmann::json;

const Uuid kTeamSyncPageApplierA = Uuid::fromString("0F8FAD5B-D9CB-469F-A165-70867728950E");
const Uuid kTeamSyncPageApplierB = Uuid::fromString("A8098C1A-F86E-11DA-BD1A-00112444BE1E");
const Uuid kC = Uuid::fromString("5D6A2A5C-3B9E-4C57-9C52-8E0C6A1F4B10");
constexpr const char* kTeamSyncPageApplierOrg = "7C9E6679-7425-40DE-944B-E07FC1F90AE7";

// Fields shared by application, test case, preset, suite and plan records. Sessions, artifacts and
// change records build their own objects because their fields differ; none of them carries
// updatedAt.
json common(const Uuid& id) {
    return {{"id", id.toString()}, {"orgId", kTeamSyncPageApplierOrg}, {"ownerId", "user-1"}, {"isArchived", false},
            {"createdAt", "2024-05-01T10:00:00Z"}, {"updatedAt", "2024-05-02T10:00:00Z"}};
}
json application(const Uuid& id, int version, const std::string& name = "Shop") {
    auto j = common(id);
    j.update({{"appName", name}, {"sharingScope", "TEAM"}, {"version", version}});
    return j;
}
json testCase(const Uuid& id, int version, const std::string& title) {
    auto j = common(id);
    j.update({{"title", title}, {"sharingScope", "TEAM"}, {"version", version}});
    return j;
}
json preset(const Uuid& id, int version, const std::string& name) {
    auto j = common(id);
    j.update({{"name", name}, {"sharingScope", "TEAM"}, {"version", version}});
    return j;
}
// A suite record has no version, so no version rule can hold it back: the server's copy wins
// unless the local sync state protects the row.
json suite(const Uuid& id, const std::string& name) {
    auto j = common(id);
    j.update({{"name", name}, {"status", "READY"}});
    return j;
}
json artifact(const Uuid& id, const Uuid& session, const std::string& createdAt = "2024-05-01T10:00:00Z") {
    return {{"id", id.toString()}, {"sessionId", session.toString()}, {"kind", "SCREENSHOT"},
            {"originalContentType", "image/png"}, {"isCompressed", false}, {"sizeBytes", 42},
            {"sha256", "beef"}, {"createdAt", createdAt}};
}
// `extra` is merged last, so it can override a default such as isArchived or add an artifacts
// list. Without it the artifacts key is absent, which is a different input from an empty list.
json session(const Uuid& id, json extra = json::object()) {
    json j = {{"id", id.toString()}, {"orgId", kTeamSyncPageApplierOrg}, {"ownerId", "user-1"}, {"isArchived", false},
              {"createdAt", "2024-05-01T10:00:00Z"}, {"platform", "android"}};
    j.update(extra);
    return j;
}
json changeRecord(const Uuid& id) {
    return {{"id", id.toString()}, {"orgId", kTeamSyncPageApplierOrg}, {"entityType", "TEST_CASE"}, {"entityId", kTeamSyncPageApplierA.toString()},
            {"changeType", "updated"}, {"createdAt", "2024-05-01T10:00:00Z"}};
}

// A page with the six required lists; `lists` fills some of them.
SyncResponseDTO page(json lists) {
    // update() replaces the whole list under a key and adds keys beyond these six, such as
    // testSuites, testPlans or sessionTags, which otherwise stay absent.
    json j = {{"applications", json::array()}, {"testCases", json::array()}, {"testFileInfos", json::array()},
              {"presets", json::array()},      {"testSessions", json::array()}, {"changeRecords", json::array()}};
    j.update(lists);
    return SyncResponseDTO::decode(j.dump());
}

// Tests place local rows straight into the store, apply a page through the applier, then read the
// rows back, so local state and server data meet only inside apply().
class TeamSyncPageApplierTest : public testing::RepositoryTestBase {
protected:
    template <class T>
    std::optional<T> stored(const Uuid& id) {
        return repository::fetchById<T>(store, id);
    }
    // Bypasses the applier, so a row can start in any sync state. The version test calls this with
    // the same ids in each round and so relies on the insert replacing the earlier row.
    template <class T>
    void put(const T& value) {
        repository::insert(store, value);
    }

    // The start lies years after the 2024 times in the records, so a value taken from the clock
    // can't be mistaken for one from a page. Declared before the applier, which is constructed
    // from it.
    ManualClock clock{*parseIso8601("2030-01-01T00:00:00Z")};
    TeamSyncPageApplier applier{store, clock};
};

TEST_F(TeamSyncPageApplierTest, PendingAndFailedRowsAreLeftWithADebugLine) {
    // Local version 1 meets 5 in the page: by version alone the server would win, so only the
    // pending state can keep this row.
    auto pendingApp = makeTestedApplication(ApplicationDTO::decode(application(kTeamSyncPageApplierA, 1, "Local").dump()), clock);
    pendingApp.syncStateRaw = "pending";
    put(pendingApp);
    auto failedSession = makeTestSession(TestSessionDTO::decode(session(kTeamSyncPageApplierB).dump()), clock);
    failedSession.syncStateRaw = "failed";
    failedSession.avdName = "mine";
    put(failedSession);
    auto oddSuite = makeTestSuiteEntity(TestSuiteDTO::decode(suite(kC, "Local").dump()), clock);
    // Neither pending nor failed, so this row shows that protection depends on those exact states
    // and not merely on being unsynced.
    oddSuite.syncStateRaw = "queued";
    put(oddSuite);

    testing::LogCapture log;
    const auto counts = applier.apply(page({{"applications", {application(kTeamSyncPageApplierA, 5, "Server")}},
                                            {"testSessions", {session(kTeamSyncPageApplierB, {{"isArchived", true},
                                                                           {"artifacts", {artifact(kC, kTeamSyncPageApplierB)}}})}},
                                            {"testSuites", {suite(kC, "Server")}}}));
    EXPECT_EQ(stored<TestedApplication>(kTeamSyncPageApplierA), pendingApp);
    EXPECT_EQ(stored<TestSession>(kTeamSyncPageApplierB), failedSession);
    EXPECT_FALSE(stored<TestSessionArtifact>(kC)) << "a skipped session's artifacts are not applied";
    EXPECT_EQ(stored<TestSuiteEntity>(kC)->name, "Server") << "an unexpected state is not protected";
    // The first number counts created rows, the second updated ones. A skipped row appears in
    // neither, so these stay 0 and 0 while the overwritten suite gives 0 and 1.
    EXPECT_EQ(counts.applications, (UpsertCounts{0, 0}));
    EXPECT_EQ(counts.testSessions, (UpsertCounts{0, 0}));
    EXPECT_EQ(counts.testSuites, (UpsertCounts{0, 1}));
    EXPECT_TRUE(log.contains("DEBUG", "TeamSyncService",
                             "⏭️ upsertApplications — skipping " + kTeamSyncPageApplierA.toString() + " (local syncState=pending)"))
        << log.dump();
    EXPECT_TRUE(log.contains("DEBUG", "TeamSyncService",
                             "⏭️ upsertTestSessions — skipping " + kTeamSyncPageApplierB.toString() + " (local syncState=failed)"));
}

TEST_F(TeamSyncPageApplierTest, VersionRuleForTestCasesPresetsAndApplications) {
    struct Case {
        int localVersion;
        int recordVersion;
        bool changes;
    };
    // Equal versions (2 and 2) and an older record (2 against a local 3) keep the local row; only
    // a higher record version (3 against a local 2) replaces it. All three types follow the same
    // rule.
    for (const auto& c : {Case{2, 2, false}, Case{3, 2, false}, Case{2, 3, true}}) {
        put(makeTestCase(TestCaseDTO::decode(testCase(kTeamSyncPageApplierA, c.localVersion, "local").dump()), clock));
        put(makeScriptPresetEntity(PresetDTO::decode(preset(kTeamSyncPageApplierB, c.localVersion, "local").dump()), clock));
        put(makeTestedApplication(ApplicationDTO::decode(application(kC, c.localVersion, "local").dump()), clock));
        const auto counts = applier.apply(page({{"testCases", {testCase(kTeamSyncPageApplierA, c.recordVersion, "server")}},
                                                {"presets", {preset(kTeamSyncPageApplierB, c.recordVersion, "server")}},
                                                {"applications", {application(kC, c.recordVersion, "server")}}}));
        const std::string expected = c.changes ? "server" : "local";
        EXPECT_EQ(stored<TestCase>(kTeamSyncPageApplierA)->title, expected) << c.localVersion << " vs " << c.recordVersion;
        EXPECT_EQ(stored<ScriptPresetEntity>(kTeamSyncPageApplierB)->name, expected);
        EXPECT_EQ(stored<TestedApplication>(kC)->appName, expected);
        EXPECT_EQ(counts.testCases, (UpsertCounts{0, 1})) << "counted as updated either way";
        EXPECT_EQ(counts.presets, (UpsertCounts{0, 1}));
        EXPECT_EQ(counts.applications, (UpsertCounts{0, 1}));
    }
}

TEST_F(TeamSyncPageApplierTest, ArtifactsKeepTheirDownloadStateAndSessionsWithoutListKeepTheirs) {
    put(makeTestSession(TestSessionDTO::decode(session(kTeamSyncPageApplierA).dump()), clock));
    TestSessionArtifact downloaded = makeTestSessionArtifact(ArtifactSummaryDTO::decode(artifact(kTeamSyncPageApplierB, kTeamSyncPageApplierA).dump()), clock);
    downloaded.localFilePath = "/data/a.png";
    downloaded.downloadedAt = clock.now();
    downloaded.syncStatusRaw = "downloaded";
    downloaded.isUnavailable = true;
    // Differs from the 42 in the page, so the test can tell that server fields are still refreshed
    // while the download fields above stay.
    downloaded.sizeBytes = 1;
    put(downloaded);

    // Moves the current time to 02:00, away from downloadedAt at 00:00, so the createdAt fallback
    // and the kept download time can't be confused.
    clock.advance(std::chrono::hours(2));
    applier.apply(page({{"testSessions", {session(kTeamSyncPageApplierA, {{"artifacts", {artifact(kTeamSyncPageApplierB, kTeamSyncPageApplierA, "garbled")}}})}}}));
    const auto kept = *stored<TestSessionArtifact>(kTeamSyncPageApplierB);
    EXPECT_EQ(kept.sizeBytes, 42);
    EXPECT_EQ(kept.createdAt, clock.now()) << "an unreadable time becomes the current time";
    EXPECT_EQ(kept.localFilePath, "/data/a.png");
    EXPECT_EQ(kept.downloadedAt, downloaded.downloadedAt);
    EXPECT_EQ(kept.syncStatusRaw, "downloaded");
    EXPECT_TRUE(kept.isUnavailable);

    // A session without an artifacts key and one with an empty list must both leave stored
    // artifacts alone: an empty list is not an order to delete.
    for (const json& lists : {json{{"testSessions", {session(kTeamSyncPageApplierA)}}},
                              json{{"testSessions", {session(kTeamSyncPageApplierA, {{"artifacts", json::array()}})}}}}) {
        applier.apply(page(lists));
        EXPECT_EQ(stored<TestSessionArtifact>(kTeamSyncPageApplierB), kept) << lists.dump();
    }
}

TEST_F(TeamSyncPageApplierTest, TheSamePageTwiceCreatesNothingNew) {
    // One record in each of six lists, plus the same change record twice. In the JSON library a
    // brace list of string-keyed pairs becomes an object and other lists become arrays, hence the
    // extra braces round the single tag.
    const auto full = page({{"applications", {application(kTeamSyncPageApplierA, 1)}},
                            {"testCases", {testCase(kTeamSyncPageApplierA, 1, "t")}},
                            {"presets", {preset(kTeamSyncPageApplierA, 1, "p")}},
                            {"testSessions", {session(kTeamSyncPageApplierA, {{"artifacts", {artifact(kTeamSyncPageApplierB, kTeamSyncPageApplierA)}}})}},
                            {"testSuites", {suite(kTeamSyncPageApplierA, "s")}},
                            {"sessionTags", {{{"id", kC.toString()}, {"orgId", kTeamSyncPageApplierOrg}, {"name", "Flaky"},
                                              {"color", "#FF0000"}, {"createdAt", "2024-05-01T10:00:00Z"},
                                              {"updatedAt", "2024-05-01T10:00:00Z"}}}},
                            {"changeRecords", {changeRecord(kC), changeRecord(kC)}}});
    const auto first = applier.apply(full);
    EXPECT_EQ(first.applications, (UpsertCounts{1, 0}));
    EXPECT_EQ(first.testSessions, (UpsertCounts{1, 0}));
    EXPECT_EQ(first.sessionTags, (UpsertCounts{1, 0}));
    EXPECT_EQ(first.changeRecords, (UpsertCounts{1, 1})) << "a repeat within the page is a duplicate";
    EXPECT_EQ(first.testPlans, (UpsertCounts{0, 0})) << "an absent list applies as empty";
    // Smaller than the number of records sent: the lists hold eight, not counting the artifact,
    // yet the total is 6, so it is not a sum over all the counts.
    EXPECT_EQ(first.totalProcessed(), 6);

    const auto second = applier.apply(full);
    EXPECT_EQ(second.applications, (UpsertCounts{0, 1}));
    EXPECT_EQ(second.testSessions, (UpsertCounts{0, 1}));
    EXPECT_EQ(second.sessionTags, (UpsertCounts{0, 1}));
    EXPECT_EQ(second.changeRecords, (UpsertCounts{0, 2}));
    // The counts checked above would not reveal a duplicated artifact, since artifacts travel
    // inside their session; the table sizes do.
    for (const char* table : {"TestedApplication", "TestCase", "ScriptPresetEntity", "TestSession",
                              "TestSessionArtifact", "TestSuiteEntity", "SessionTag", "ChangeRecord"})
        EXPECT_EQ(rowCount(table), 1) << table;
}

TEST_F(TeamSyncPageApplierTest, APageAndItsCursorLandTogetherOrNotAtAll) {
    applier.apply(page({{"applications", {application(kTeamSyncPageApplierA, 1)}}}), std::string("2024-05-01T10:00:00.000Z"));
    EXPECT_EQ(TeamSyncCursorStore::load(store), "2024-05-01T10:00:00.000Z");

    // Without its table the plan can't be written, so the next page fails on one record although
    // its application is valid.
    store.write([](SQLite::Database& db) { db.exec("DROP TABLE \"TestPlanEntity\""); });
    json plan = common(kC);
    plan.update({{"name", "Nightly"}, {"status", "READY"}});
    EXPECT_ANY_THROW(applier.apply(page({{"applications", {application(kTeamSyncPageApplierB, 1)}}, {"testPlans", {plan}}}),
                                   std::string("2024-06-01T10:00:00.000Z")));
    EXPECT_FALSE(stored<TestedApplication>(kTeamSyncPageApplierB)) << "the failed page left nothing";
    EXPECT_EQ(TeamSyncCursorStore::load(store), "2024-05-01T10:00:00.000Z");
}

// A local edit marks the row pending while pages apply on another thread: the page's lookup and
// write are one transaction, so it never overwrites the edit with the server's copy.
TEST_F(TeamSyncPageApplierTest, ALocalEditRacingAPageIsNeverOverwritten) {
    // Suites have no version, so in this race only the pending state stands between the edit and
    // the server's copy.
    put(makeTestSuiteEntity(TestSuiteDTO::decode(suite(kTeamSyncPageApplierA, "server").dump()), clock));
    const auto serverPage = page({{"testSuites", {suite(kTeamSyncPageApplierA, "server")}}});
    std::atomic<bool> done{false};
    // This thread has its own applier but shares the store, so the two threads are kept apart by
    // the store's transactions and not by state inside one applier.
    std::thread puller([&] {
        TeamSyncPageApplier own(store, clock);
        while (!done.load()) own.apply(serverPage);
    });
    for (int i = 0; i < 150; ++i) {
        const std::string mine = "local " + std::to_string(i);
        // Name and state change in one modification. Split in two, a page could land after the new
        // name but before the pending mark and put the old name back.
        repository::modifyById<TestSuiteEntity>(store, kTeamSyncPageApplierA, "suite", [&](TestSuiteEntity& s) {
            s.name = mine;
            s.syncStateRaw = "pending";
        });
        const auto row = *stored<TestSuiteEntity>(kTeamSyncPageApplierA);
        ASSERT_EQ(row.name, mine) << "iteration " << i;
        ASSERT_EQ(row.syncStateRaw, "pending");
        // The outbox settles the row; the next page may then replace it.
        repository::modifyById<TestSuiteEntity>(store, kTeamSyncPageApplierA, "suite",
                                                [](TestSuiteEntity& s) { s.syncStateRaw = "synced"; });
    }
    // The puller loops until it sees this flag, so it has to be set before join(), which would
    // otherwise wait forever.
    done = true;
    puller.join();
}

} // namespace
} // namespace kelvora
