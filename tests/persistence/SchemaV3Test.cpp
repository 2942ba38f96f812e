/*
 * Checks the import records added by the third version, and the log queries that look backwards
 * from a line number. An older store is made with a shortened plan and reopened with the full one;
 * its lines must remain, while import records start out empty.
 */
#include <gtest/gtest.h>

#include "domain/LogLine.h"
#include "persistence/KelvoraMigrationPlan.h"
#include "persistence/LogImportRepository.h"
#include "persistence/LogLineRepository.h"
#include "persistence/ModelStore.h"
#include "persistence/SchemaV3.h"
#include "support/FileUtil.h"

namespace kelvora {
namespace {

TEST(SchemaV3Test, AVersionTwoStoreKeepsItsLinesAndGainsImportRows) {
    TempDir dir("kelvora-schema3");
    const auto file = ModelStore::storeFile("local", dir.path());
    const Uuid session = Uuid::generate();
    {
        MigrationPlan v2 = KelvoraMigrationPlan::plan();
        // Two schemas need the one stage between them, so the lists are cut to 2 and 1.
        v2.schemas.resize(2);
        v2.stages.resize(1);
        ModelStore store(file, v2);
        LogLineRepository(store).insertLines({LogLine{session, 1, "kept", TimePoint{}}});
        EXPECT_EQ(store.schemaVersion(), 2);
    }
    ModelStore store(file);
    EXPECT_EQ(store.schemaVersion(), KelvoraMigrationPlan::plan().latest().version);
    EXPECT_EQ(LogLineRepository(store).countLines(session, std::nullopt, std::nullopt), 1);
    LogImportRepository imports(store);
    EXPECT_FALSE(imports.record(session)) << "lines from before have no completion row";
    imports.save(session, {1, 4, 99});
    // A second save for the session replaces the first record whole; the values are not added
    // together.
    imports.save(session, {2, 5, 100});
    EXPECT_EQ(imports.record(session), (LogImportRecord{2, 5, 100}));
    imports.remove(session);
    EXPECT_FALSE(imports.record(session));
}

TEST(SchemaV3Test, PagesBeforeAKeyAndPositions) {
    TempDir dir("kelvora-schema3");
    ModelStore store(ModelStore::storeFile("local", dir.path()));
    LogLineRepository repo(store);
    const Uuid session = Uuid::generate();
    std::vector<LogLine> lines;
    for (int n = 1; n <= 9; ++n) lines.push_back(LogLine{session, n, n % 3 == 0 ? "Hit" : "miss", TimePoint{}});
    repo.insertLines(lines);
    const std::optional<std::string> hit = "hit";
    const auto numbers = [](const std::vector<LogLine>& page) {
        std::vector<std::int64_t> out;
        for (const auto& l : page) out.push_back(l.lineNumber);
        return out;
    };
    EXPECT_EQ(numbers(repo.fetchLinesBefore(session, 8, 3, std::nullopt, std::nullopt)), (std::vector<std::int64_t>{5, 6, 7}));
    // The filter applies before the limit: the hits are 3, 6 and 9, and the last two are returned.
    // The key 100 need not exist as a line.
    EXPECT_EQ(numbers(repo.fetchLinesBefore(session, 100, 2, hit, std::nullopt)), (std::vector<std::int64_t>{6, 9}));
    EXPECT_TRUE(repo.fetchLinesBefore(session, 3, 5, hit, std::nullopt).empty());
    EXPECT_EQ(repo.countLinesBefore(session, 7, hit, std::nullopt), 2);
    EXPECT_EQ(repo.countLinesBefore(session, 7, std::nullopt, std::nullopt), 6);
}

} // namespace
} // namespace kelvora
