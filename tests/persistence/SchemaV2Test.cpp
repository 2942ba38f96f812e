/*
 * Checks that log lines gain a folded copy of their text, lower case and without accents, both
 * when an older store is migrated and when a new one is created. The migration test writes a file
 * under a shortened plan, closes it and opens it again with the full plan, then reads through the
 * repository.
 */
#include <gtest/gtest.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "domain/LogLine.h"
#include "persistence/EntityMappings.h"
#include "persistence/KelvoraMigrationPlan.h"
#include "persistence/LogLineRepository.h"
#include "persistence/ModelStore.h"
#include "persistence/SchemaV2.h"
#include "support/FileUtil.h"
#include "RepositoryTestSupport.h"

namespace kelvora {
namespace {

// Reads the column directly, since LogLine does not expose it. A missing row is recorded as a
// failure before the column is read.
std::string foldedText(const ModelStore& store, const Uuid& session, std::int64_t lineNumber) {
    return store.read([&](SQLite::Database& db) {
        SQLite::Statement query(db, "SELECT textFolded FROM \"LogLine\" WHERE sessionId = ? AND lineNumber = ?");
        query.bind(1, session.toString());
        query.bind(2, lineNumber);
        EXPECT_TRUE(query.executeStep());
        return query.getColumn(0).getString();
    });
}

TEST(SchemaV2Test, AVersionOneStoreKeepsItsLinesAndGainsTheFoldedCopy) {
    TempDir dir("kelvora-schema2");
    const auto file = ModelStore::storeFile("local", dir.path());
    const Uuid session = Uuid::generate();
    const Uuid other = Uuid::generate();
    {
        MigrationPlan v1 = KelvoraMigrationPlan::plan();
        // Keeps the first schema and no stages, so the store stops at version 1. The block then
        // closes it before the file is opened again.
        v1.schemas.resize(1);
        v1.stages.clear();
        ModelStore store(file, v1);
        store.write([&](SQLite::Database& db) {
            modelMapping<LogLine>().upsertAll(db, {LogLine{session, 2, "Ünïcode ERROR", testing::at(1)},
                                                   LogLine{session, 1, "plain", testing::at(1)},
                                                   LogLine{other, 1, "other", testing::at(2)}});
        });
        EXPECT_EQ(store.schemaVersion(), 1);
    }
    ModelStore store(file);
    EXPECT_EQ(store.schemaVersion(), KelvoraMigrationPlan::plan().latest().version);
    LogLineRepository repo(store);
    EXPECT_EQ(repo.fetchLines(session, 0, 10, std::nullopt, std::nullopt),
              (std::vector<LogLine>{LogLine{session, 1, "plain", testing::at(1)},
                                    LogLine{session, 2, "Ünïcode ERROR", testing::at(1)}}));
    EXPECT_EQ(repo.countLines(other, std::nullopt, std::nullopt), 1);
    EXPECT_EQ(foldedText(store, session, 2), "unicode error");
    // Both filters must match the same line. Upper-case "UNICODE" finds "Ünïcode", so the search
    // term is folded as the text is.
    EXPECT_EQ(repo.countLines(session, "UNICODE", "error"), 1);
    // The key still holds, and a changed text changes its copy.
    repo.insertLines({LogLine{session, 2, "Ça va", testing::at(3)}});
    EXPECT_EQ(foldedText(store, session, 2), "ca va");
    EXPECT_EQ(repo.countLines(session, std::nullopt, std::nullopt), 2);
}

TEST(SchemaV2Test, ANewStoreHasTheFoldedCopyAndTheLineIndexes) {
    TempDir dir("kelvora-schema2");
    ModelStore store(ModelStore::storeFile("local", dir.path()));
    const Uuid session = Uuid::generate();
    store.write([&](SQLite::Database& db) {
        modelMapping<LogLine>().upsert(db, LogLine{session, 1, "MiXeD Çase", testing::at(0)});
    });
    EXPECT_EQ(foldedText(store, session, 1), "mixed case");
    const auto plan = testing::queryPlan(store, "SELECT text FROM \"LogLine\" WHERE sessionId = 'x' ORDER BY lineNumber");
    // The migrated table must still serve a session's lines from an index, already in line order.
    EXPECT_NE(plan.find("USING INDEX LogLine_"), std::string::npos) << plan;
    EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << plan;
}

} // namespace
} // namespace kelvora
