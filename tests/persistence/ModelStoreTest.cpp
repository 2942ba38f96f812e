/*
 * Opens real store files in a temporary folder and checks what the rest of the persistence code
 * builds on: the schema of a new file, refusal of files that do not belong, migration from one
 * version to the next, and transactions. Rows are written through the LogLine mapping inside
 * store.write and read inside store.read. Where a damaged or foreign file is needed, it is made
 * with SQLite directly or as raw bytes. The last tests use threads to check that a read keeps its
 * snapshot and that no write is lost.
 */
#include <atomic>
#include <future>
#include <latch>
#include <thread>

#include <gtest/gtest.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "domain/LogLine.h"
#include "persistence/EntityMappings.h"
#include "persistence/KelvoraMigrationPlan.h"
#include "persistence/ModelStore.h"
#include "persistence/ModelStoreError.h"
#include "persistence/SchemaV1.h"
#include "platform/process/ToolTestSupport.h"
#include "support/FileUtil.h"

namespace kelvora {
namespace {

// Goes through store.read, so when it is called inside a write it also counts rows not yet
// committed; the nested write test depends on that.
std::int64_t count(const ModelStore& store, const std::string& table) {
    return store.read([&](SQLite::Database& db) {
        return db.execAndGet("SELECT count(*) FROM \"" + table + "\"").getInt64();
    });
}

// The time is fixed, so two calls with the same arguments give equal records and a fetched row can
// be compared with a newly built one.
LogLine line(const Uuid& session, std::int64_t number, std::string text) {
    return LogLine{session, number, std::move(text), TimePoint{} + std::chrono::hours(1)};
}

class ModelStoreTest : public ::testing::Test {
protected:
    TempDir dir{"kelvora-store"};
    // Uses dir, which must therefore stay declared above it. This only forms the path; each test
    // decides what is put there.
    std::filesystem::path file = ModelStore::storeFile("local", dir.path());
};

TEST_F(ModelStoreTest, StoreFileLivesUnderTheModeFolder) {
    EXPECT_EQ(ModelStore::storeFile("staging", "/app"), std::filesystem::path("/app/Stores/staging/default.store"));
    // An empty mode name gets a folder of its own instead of dropping a level from the path.
    EXPECT_EQ(ModelStore::storeFile("", "/app"), std::filesystem::path("/app/Stores/unknown/default.store"));
}

TEST_F(ModelStoreTest, NewStoreHasTheSchemaInWalMode) {
    ModelStore store(file);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(store.schemaVersion(), KelvoraMigrationPlan::plan().latest().version);
    store.read([](SQLite::Database& db) {
        EXPECT_EQ(db.execAndGet("PRAGMA journal_mode").getString(), "wal");
        for (const auto& model : SchemaV1::models()) {
            SQLite::Statement columns(db, "SELECT name, \"notnull\" FROM pragma_table_info(?) ORDER BY cid");
            columns.bind(1, model.name);
            std::size_t i = 0;
            while (columns.executeStep()) {
                // Stops before fields is read past its end when the table has too many columns.
                // Inside a lambda ASSERT leaves only the lambda, not the test.
                ASSERT_LT(i, model.fields.size()) << model.name;
                EXPECT_EQ(columns.getColumn(0).getString(), model.fields[i].name) << model.name;
                EXPECT_EQ(columns.getColumn(1).getInt() == 0, model.fields[i].optional) << model.fields[i].name;
                ++i;
            }
            // The loop notices extra or different columns; this catches a table that ends too
            // early.
            EXPECT_EQ(i, model.fields.size()) << model.name;
        }
    });
    // The two models nothing uses are there, empty.
    EXPECT_EQ(count(store, "Item"), 0);
    EXPECT_EQ(count(store, "MobileApplicationBuild"), 0);
}

TEST_F(ModelStoreTest, ReopeningKeepsTheRecords) {
    const auto session = Uuid::generate();
    {
        // The block closes the first store, so the second one has to find the row in the file.
        ModelStore store(file);
        store.write([&](SQLite::Database& db) { modelMapping<LogLine>().upsert(db, line(session, 1, "one")); });
    }
    ModelStore again(file);
    EXPECT_EQ(again.schemaVersion(), KelvoraMigrationPlan::plan().latest().version);
    EXPECT_EQ(count(again, "LogLine"), 1);
}

TEST_F(ModelStoreTest, ListReadsSkipARowThatCannotBeReadWhileSingleReadsReportIt) {
    const auto session = Uuid::generate();
    ModelStore store(file);
    const auto& mapping = modelMapping<LogLine>();
    store.write([&](SQLite::Database& db) {
        mapping.upsert(db, line(session, 1, "one"));
        mapping.upsert(db, line(session, 2, "two"));
        // A Uuid cannot hold this text, so the damage is done by SQL. lineNumber stays intact,
        // which lets the single read below still find the row.
        db.exec("UPDATE \"LogLine\" SET sessionId = 'not-a-uuid' WHERE lineNumber = 1");
    });
    store.read([&](SQLite::Database& db) {
        // The list read returns the good row and logs the bad one, while fetchOne, asked for just
        // that row, has to throw.
        EXPECT_EQ(mapping.fetch(db, "ORDER BY lineNumber"), (std::vector<LogLine>{line(session, 2, "two")}));
        try {
            mapping.fetchOne(db, "WHERE lineNumber = 1");
            ADD_FAILURE() << "read a damaged row";
        } catch (const ModelStoreError& e) {
            EXPECT_EQ(e.kind(), ModelStoreError::Kind::corruptValue);
        }
    });
    EXPECT_NE(testing::appLogText().find("Skipped a damaged row of LogLine"), std::string::npos);
}

TEST_F(ModelStoreTest, RefusesNewerForeignAndDamagedFiles) {
    // SQLite creates a missing file but not the folders above it.
    std::filesystem::create_directories(file.parent_path());
    {
        SQLite::Database db(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // user_version is an integer SQLite keeps in the file header for the application, and the
        // store takes it as the schema version. The 7 has to stay above the newest version in the
        // plan.
        db.exec("PRAGMA user_version = 7");
    }
    // A refused file keeps every byte: not even its journal mode is switched.
    const auto newer = readFile(file);
    try {
        ModelStore store(file);
        FAIL() << "opened a store of a newer version";
    } catch (const ModelStoreError& e) {
        EXPECT_EQ(e.kind(), ModelStoreError::Kind::newerSchema);
    }
    EXPECT_EQ(readFile(file), newer);

    const auto foreign = dir / "foreign.db";
    {
        SQLite::Database db(foreign.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // Here user_version keeps its default of 0, so the file claims no version, but it does
        // hold a table of its own.
        db.exec("CREATE TABLE notes (x)");
    }
    const auto foreignBytes = readFile(foreign);
    try {
        ModelStore store(foreign);
        FAIL() << "opened a file of another application";
    } catch (const ModelStoreError& e) {
        EXPECT_EQ(e.kind(), ModelStoreError::Kind::unknownFile);
    }
    EXPECT_EQ(readFile(foreign), foreignBytes);

    const auto damaged = dir / "damaged.store";
    // These bytes lack the SQLite header. SQLite notices that when it first reads the file, not
    // when it opens it, and the store has to turn that error into its own type.
    writeFileAtomically(damaged, std::string(8192, 'x'));
    try {
        ModelStore store(damaged);
        FAIL() << "opened a file that is not a database";
    } catch (const ModelStoreError& e) {
        EXPECT_EQ(e.kind(), ModelStoreError::Kind::sqlite);
    }
}

// The first schema alone.
MigrationPlan planV1() {
    // Works on a copy, so cutting it down leaves the real plan alone. The stages go too, because
    // they would lead to schemas that are no longer listed.
    MigrationPlan plan = KelvoraMigrationPlan::plan();
    plan.schemas.resize(1);
    plan.stages.clear();
    return plan;
}

// A plan with a second schema that adds a column, to run the stages.
MigrationPlan planWithV2(bool failingStage) {
    MigrationPlan plan = planV1();
    // A new file is built by this function, while a file at version 1 gets there by the stage
    // below. Both have to end with the same columns.
    plan.schemas.push_back(VersionedSchema{2, "2.0.0", [](SQLite::Database& db) {
                                               SchemaV1::create(db);
                                               db.exec("ALTER TABLE \"LogLine\" ADD COLUMN level TEXT");
                                           }});
    // The flag is captured by value because the plan, and this lambda with it, outlives the
    // function call.
    plan.stages.push_back(MigrationStage{1, 2, [failingStage](SQLite::Database& db) {
                                             db.exec("ALTER TABLE \"LogLine\" ADD COLUMN level TEXT");
                                             db.exec("UPDATE \"LogLine\" SET level = 'info'");
                                             // Fails last, when the column has been added and
                                             // filled, so there is real work to roll back.
                                             if (failingStage) db.exec("SELECT * FROM no_such_table");
                                         }});
    return plan;
}

TEST_F(ModelStoreTest, MigrationStagesRunInOrderAndAFailedStageChangesNothing) {
    const auto session = Uuid::generate();
    {
        ModelStore store(file, planV1());
        store.write([&](SQLite::Database& db) { modelMapping<LogLine>().upsert(db, line(session, 1, "kept")); });
    }
    EXPECT_THROW({ ModelStore failing(file, planWithV2(true)); }, ModelStoreError);
    {
        // The plan that ends at version 1 would refuse the file as too new if the failed stage had
        // raised its version.
        ModelStore store(file, planV1());
        EXPECT_EQ(store.schemaVersion(), 1);
        EXPECT_EQ(count(store, "LogLine"), 1);
    }
    // Runs the same stage again without the failure. Had the first attempt left its column behind,
    // ADD COLUMN would now fail on a duplicate name.
    ModelStore migrated(file, planWithV2(false));
    EXPECT_EQ(migrated.schemaVersion(), 2);
    migrated.read([](SQLite::Database& db) {
        EXPECT_EQ(db.execAndGet("SELECT level FROM \"LogLine\"").getString(), "info");
    });

    // A store with no step out of its version is refused.
    MigrationPlan gap = planWithV2(false);
    // The file is at version 2 and no stage leads from 2 to 3, so the store must throw rather than
    // skip ahead.
    gap.schemas.push_back(VersionedSchema{3, "3.0.0", [](SQLite::Database&) {}});
    try {
        ModelStore store(file, gap);
        FAIL();
    } catch (const ModelStoreError& e) {
        EXPECT_EQ(e.kind(), ModelStoreError::Kind::missingMigration);
    }
}

TEST_F(ModelStoreTest, AFailedWriteLeavesTheStoredRowsAsTheyWere) {
    ModelStore store(file);
    const auto session = Uuid::generate();
    store.write([&](SQLite::Database& db) { modelMapping<LogLine>().upsert(db, line(session, 1, "first")); });

    // Covers both a replaced row and a new one. The caller's own exception has to come out with
    // its type unchanged after the rollback.
    EXPECT_THROW(store.write([&](SQLite::Database& db) {
        modelMapping<LogLine>().upsert(db, line(session, 1, "changed"));
        modelMapping<LogLine>().upsert(db, line(session, 2, "second"));
        throw std::runtime_error("stop");
    }),
                 std::runtime_error);
    // A failing statement rolls back too, and surfaces as ModelStoreError.
    EXPECT_THROW(store.write([&](SQLite::Database& db) {
        modelMapping<LogLine>().upsert(db, line(session, 3, "third"));
        // Leaves out the other columns, so the insert breaks their NOT NULL rule after a valid row
        // was already written in the same transaction.
        db.exec("INSERT INTO \"LogLine\" (sessionId) VALUES ('x')");
    }),
                 ModelStoreError);

    const auto lines = store.read([&](SQLite::Database& db) { return modelMapping<LogLine>().fetch(db); });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "first");
}

TEST_F(ModelStoreTest, NestedWriteIsASavepointAndReadsInsideAWriteSeeItsChanges) {
    ModelStore store(file);
    const auto session = Uuid::generate();
    store.write([&](SQLite::Database& db) {
        modelMapping<LogLine>().upsert(db, line(session, 1, "outer"));
        // The exception is caught inside the outer write, so only the inner changes are undone. If
        // it escaped, the outer write would roll back as well.
        EXPECT_THROW(store.write([&](SQLite::Database& inner) {
            modelMapping<LogLine>().upsert(inner, line(session, 2, "inner"));
            throw std::runtime_error("inner fails");
        }),
                     std::runtime_error);
        store.write([&](SQLite::Database& inner) { modelMapping<LogLine>().upsert(inner, line(session, 3, "kept")); });
        // Rows 1 and 3 are visible although nothing is committed yet. A read over a separate
        // connection would still count 0.
        EXPECT_EQ(count(store, "LogLine"), 2);
    });
    const auto lines = store.read([&](SQLite::Database& db) {
        return modelMapping<LogLine>().fetch(db, "ORDER BY lineNumber");
    });
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].lineNumber, 1);
    EXPECT_EQ(lines[1].lineNumber, 3);
}

TEST_F(ModelStoreTest, AReadInProgressNeitherBlocksNorSeesALaterWrite) {
    ModelStore store(file);
    const auto session = Uuid::generate();
    store.write([&](SQLite::Database& db) { modelMapping<LogLine>().upsert(db, line(session, 1, "a")); });

    std::latch readStarted(1);
    std::latch writeDone(1);
    // The async policy forces a thread of its own. A deferred task would start only at get(), and
    // the wait for readStarted would never end.
    auto reader = std::async(std::launch::async, [&] {
        return store.read([&](SQLite::Database& db) {
            // In WAL mode a transaction fixes its snapshot at its first read, so this count has to
            // come before the signal that lets the writer go.
            const auto before = db.execAndGet("SELECT count(*) FROM \"LogLine\"").getInt64();
            readStarted.count_down();
            // Keeps the read open until the other thread has committed its row.
            writeDone.wait();
            const auto after = db.execAndGet("SELECT count(*) FROM \"LogLine\"").getInt64();
            return std::make_pair(before, after);
        });
    });
    readStarted.wait();
    store.write([&](SQLite::Database& db) { modelMapping<LogLine>().upsert(db, line(session, 2, "b")); });
    writeDone.count_down();
    // Waits for the reader and rethrows anything it threw.
    const auto [before, after] = reader.get();
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1); // one snapshot for the whole read
    EXPECT_EQ(count(store, "LogLine"), 2);
}

TEST_F(ModelStoreTest, WritersOnSeveralThreadsAllLand) {
    ModelStore store(file);
    const auto session = Uuid::generate();
    constexpr int threads = 4;
    constexpr int perThread = 50;
    std::vector<std::jthread> workers;
    std::atomic<int> readsOk{0};
    for (int t = 0; t < threads; ++t) {
        // t is captured by value because the loop changes it while the threads run; everything
        // else is shared by reference.
        workers.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) {
                store.write([&](SQLite::Database& db) {
                    // Gives each thread its own range, such as 50 to 99 for t = 1. Equal numbers
                    // would replace each other's rows and lower the final count.
                    modelMapping<LogLine>().upsert(db, line(session, t * perThread + i, "x"));
                });
                // The thread has just committed a row itself, so each of these reads must find at
                // least one.
                if (count(store, "LogLine") > 0) ++readsOk;
            }
        });
    }
    // Destroying a jthread joins it, so all the work is finished before the totals are compared.
    workers.clear();
    EXPECT_EQ(count(store, "LogLine"), threads * perThread);
    EXPECT_EQ(readsOk.load(), threads * perThread);
}

} // namespace
} // namespace kelvora
