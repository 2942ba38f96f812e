/*
 * Wipes a temporary store through the service and compares three things: the counts it returns per
 * model, the rows left in the tables and the lines it logs. fill() puts a known number of rows in
 * the tables, and count() reads them back by SQL, apart from the service's own report. The tests
 * cover an empty store, a full one and a wipe that breaks off part way, which must leave the data
 * as it was and succeed when run again.
 */
#include <gtest/gtest.h>
#include <SQLiteCpp/Database.h>

#include "logs/FileLogManager.h"
#include "persistence/DataWipeService.h"
#include "persistence/EntityMappings.h"
#include "persistence/ModelStore.h"
#include "persistence/SchemaV1.h"
#include "support/AppError.h"
#include "support/DateTime.h"
#include "support/FileUtil.h"
#include "testing/AppLog.h"

namespace kelvora {
namespace {

// Gives the log text as it stands at the call, so a test takes it after the wipe whose lines it
// looks for.
std::string currentLogText() { return testing::appLogText(); }

// The members are built top down and destroyed bottom up: the store needs the folder and the
// service needs the store, so the order of these declarations matters.
class DataWipeServiceTest : public ::testing::Test {
protected:
    TempDir dir{"kelvora-wipe"};
    ModelStore store{dir / "default.store"};
    DataWipeService service{store};
    ManualClock clock;

    // A table name cannot be bound as an SQL parameter, so it is quoted and joined into the
    // statement.
    std::int64_t count(const std::string& table) {
        return store.read([&](SQLite::Database& db) {
            return db.execAndGet("SELECT count(*) FROM " + quoteIdentifier(table)).getInt64();
        });
    }

    // Three sessions, two test cases and one record of every other model.
    void fill() {
        // One write holds all the inserts, so the tables are filled together or not at all.
        store.write([&](SQLite::Database& db) {
            const auto now = clock.now();
            for (int i = 0; i < 3; ++i)
                modelMapping<TestSession>().upsert(db, TestSession(Uuid::generate(), Platform::iOS, "A", "a.app",
                                                                   Uuid::generate(), Uuid::generate(),
                                                                   TestSessionStatus::completed, now));
            for (int i = 0; i < 2; ++i)
                modelMapping<TestCase>().upsert(db, TestCase(Uuid::generate(), "t", "", std::nullopt, std::nullopt, "", now));
            modelMapping<TestedApplication>().upsert(db, TestedApplication(Uuid::generate(), "App", "", "", now));
            modelMapping<LogLine>().upsert(db, LogLine{Uuid::generate(), 1, "line", now});
            modelMapping<ScreenshotAnalysis>().upsert(db, ScreenshotAnalysis::captured(Uuid::generate(), "/s.png", "s.png", clock));
            modelMapping<TestFileInfo>().upsert(db, TestFileInfo({.id = Uuid::generate(), .fileName = "a.apk"}));
            modelMapping<ChangeRecord>().upsert(db, ChangeRecord(Uuid::generate(), std::nullopt, "TEST_CASE", Uuid::generate(),
                                                                 std::nullopt, std::nullopt, ChangeType::updated,
                                                                 std::nullopt, now));
            // This row goes in by SQL rather than through a mapping, so the columns named here
            // have to satisfy the table by themselves.
            db.exec("INSERT INTO \"ScriptPresetEntity\" (id, name, presetDescription, createdAt) "
                    "VALUES ('E621E1F8-C36C-495A-93FC-0C247A3E6E5F', 'p', '', 0)");
            modelMapping<TestSuiteEntity>().upsert(db, TestSuiteEntity(Uuid::generate(), "s", "", TestEntityStatus::draft,
                                                                       {}, {}, {}, false, {}, {}, now, {}));
            modelMapping<TestPlanEntity>().upsert(db, TestPlanEntity(Uuid::generate(), "p", "", TestEntityStatus::ready,
                                                                     {}, {}, false, {}, {}, now, {}));
            // The session ids in these rows are fresh and match none of the three sessions above.
            // The rows can therefore go only when their own table is wiped, not as dependants of a
            // deleted session.
            modelMapping<TestSessionArtifact>().upsert(db, TestSessionArtifact{.id = Uuid::generate(), .sessionId = Uuid::generate(), .kindRaw = "log"});
            modelMapping<UploadQueueItem>().upsert(db, UploadQueueItem{.id = Uuid::generate(), .sessionId = Uuid::generate(), .kindRaw = "log"});
            modelMapping<SessionUploadState>().upsert(db, SessionUploadState{.sessionId = Uuid::generate(), .statusRaw = "queued"});
            modelMapping<SessionTag>().upsert(db, SessionTag(Uuid::generate(), Uuid::generate(), "smoke", "#FF0000",
                                                             std::nullopt, now, now));
            modelMapping<AuthoringNotesTopicEntity>().upsert(db, AuthoringNotesTopicEntity{});
            modelMapping<AuthoringNotesAppSettingsEntity>().upsert(db, AuthoringNotesAppSettingsEntity(clock));
            modelMapping<AuthoringNotesTombstoneEntity>().upsert(db, AuthoringNotesTombstoneEntity(clock));
            modelMapping<TeamOutboxMutation>().upsert(
                db, TeamOutboxMutation(TeamOutboxEntityType::testCase, Uuid::generate(), TeamOutboxOperation::create,
                                       "{}", clock));
            // The models the wipe leaves alone.
            modelMapping<QueuedEvent>().upsert(db, QueuedEvent(clock));
            modelMapping<Item>().upsert(db, Item{0, now});
            modelMapping<MobileApplicationBuild>().upsert(db, MobileApplicationBuild{0, "/b", now, "b", "", "h"});
        });
    }
};

TEST_F(DataWipeServiceTest, AnEmptyStoreGivesEveryTypeWithZero) {
    const auto result = service.wipeAllData();
    ASSERT_EQ(result.size(), 18u);
    // Entry i of the result belongs to entry i of wipedModels(); the next test relies on this when
    // it picks counts by position.
    for (std::size_t i = 0; i < result.size(); ++i) {
        EXPECT_EQ(result[i].first, DataWipeService::wipedModels()[i]);
        EXPECT_EQ(result[i].second, 0);
    }
    // The loop would pass for any order the two lists share, so the two ends are also pinned to
    // literal names.
    EXPECT_EQ(result.front().first, "TestSession");
    EXPECT_EQ(result.back().first, "TeamOutboxMutation");
    const auto log = currentLogText();
    // A model with no rows still gets its own debug line.
    EXPECT_NE(log.find("[DEBUG] [DataWipe]   deleted 0 AuthoringNotesTombstoneEntity record(s)"), std::string::npos);
    EXPECT_NE(log.find("✅ wipeAllData() — all user data deleted"), std::string::npos);
}

TEST_F(DataWipeServiceTest, DeletesTheUserDataAndKeepsQueuedEventsAndTheUnusedModels) {
    fill();
    const auto result = service.wipeAllData();
    ASSERT_EQ(result.size(), 18u);
    EXPECT_EQ(result[0], (std::pair<std::string, std::int64_t>{"TestSession", 3}));
    EXPECT_EQ(result[1], (std::pair<std::string, std::int64_t>{"TestCase", 2}));
    // Starts at 2 because the first two models have 3 and 2 rows; fill() gives each of the other
    // sixteen exactly one.
    for (std::size_t i = 2; i < result.size(); ++i) EXPECT_EQ(result[i].second, 1) << result[i].first;
    // The returned counts alone would not show that the rows are gone, so the tables are counted
    // too.
    for (const auto& model : DataWipeService::wipedModels()) EXPECT_EQ(count(model), 0) << model;
    EXPECT_EQ(count("QueuedEvent"), 1);
    EXPECT_EQ(count("Item"), 1);
    EXPECT_EQ(count("MobileApplicationBuild"), 1);
}

TEST_F(DataWipeServiceTest, AFailurePartWayDeletesNothing) {
    fill();
    // Deleting the log lines (the fourth type) fails, after three types were already deleted.
    store.write([](SQLite::Database& db) {
        // A temporary trigger belongs to the connection that creates it, so it fires only if the
        // wipe deletes over the connection used here. It runs per deleted row and thus needs the
        // one log line from fill(). RAISE(ABORT) undoes just the current statement, which leaves
        // the three earlier deletes for the transaction to roll back.
        db.exec("CREATE TEMP TRIGGER failing_wipe BEFORE DELETE ON main.\"LogLine\" "
                "BEGIN SELECT RAISE(ABORT, 'injected failure'); END");
    });
    try {
        service.wipeAllData();
        // FAIL() leaves the test at once, so the counts below are compared only after an exception
        // was caught.
        FAIL() << "the wipe reported success";
    } catch (const AppError& e) {
        EXPECT_EQ(e.kind(), AppError::Kind::database);
        // rfind with start position 0 can match only at the beginning, which makes this a prefix
        // test. The SQLite message follows the prefix, and what() puts the name of the error kind
        // in front of both.
        EXPECT_EQ(e.message().rfind("Failed to wipe user data: ", 0), 0u) << e.message();
        EXPECT_NE(e.message().find("injected failure"), std::string::npos) << e.message();
        EXPECT_EQ(std::string(e.what()).rfind("Database Error: Failed to wipe user data: ", 0), 0u);
    }
    // The first three models had already been emptied when the trigger fired, so their full counts
    // prove the rollback. LogLine is where the wipe stopped, and TeamOutboxMutation is the last
    // model in the order.
    EXPECT_EQ(count("TestSession"), 3);
    EXPECT_EQ(count("TestCase"), 2);
    EXPECT_EQ(count("TestedApplication"), 1);
    EXPECT_EQ(count("LogLine"), 1);
    EXPECT_EQ(count("TeamOutboxMutation"), 1);
    EXPECT_NE(currentLogText().find("[ERROR] [DataWipe] ❌ wipeAllData() failed: "), std::string::npos);

    // Once the cause is gone the wipe goes through.
    store.write([](SQLite::Database& db) { db.exec("DROP TRIGGER temp.failing_wipe"); });
    // A count of 3 again shows that the failed run took no sessions away and left the service
    // usable.
    EXPECT_EQ(service.wipeAllData()[0].second, 3);
    EXPECT_EQ(count("TestSession"), 0);
}

} // namespace
} // namespace kelvora
