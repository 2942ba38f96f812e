/*
 * Runs cache eviction against a real store and real files, one table row per scenario. Each case
 * creates artifact rows with files of the stated size, pins some sessions, executes eviction once,
 * and then compares the rows, the files on disk and the single summary line with the expectations.
 * Rows are named by their index in the case and sessions by their index in the fixture.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "artifacts/download/ArtifactPinSet.h"
#include "artifacts/download/EvictArtifactCacheUseCase.h"
#include "artifacts/transfer/DiskArtifactCacheStore.h"
#include "persistence/ModelStore.h"
#include "persistence/PersistentTestSessionArtifactRepository.h"
#include "support/FileUtil.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

// Where a row's file really is when eviction starts: in the cache folder, already gone, or in a
// folder that the cache does not own.
enum class File { present, deletedByHand, outsideCache };

struct RowSpec {
    int session = 0; // index into the fixture's sessions
    std::int64_t size = 10;
    File file = File::present;
};

struct EvictionCase {
    std::string name;
    std::vector<RowSpec> rows; // oldest download first
    std::int64_t limit = 0;
    std::optional<int> keepSession;
    std::set<int> pinnedSessions;
    // Clearing concerns the row's path and download time. It is expected even when the file was
    // already missing or must stay on disk.
    std::set<int> evicted;             // indices of rows cleared
    std::optional<std::int64_t> remaining; // the log line's estimate; nothing: no line
};

std::vector<RowSpec> manyRows(int n) {
    return std::vector<RowSpec>(static_cast<std::size_t>(n), RowSpec{0, 1, File::present});
}

// Half-open: range(0, 100) gives 0 to 99, and from >= to gives an empty set.
std::set<int> range(int from, int to) {
    std::set<int> out;
    for (int i = from; i < to; ++i) out.insert(i);
    return out;
}

class EvictArtifactCacheTest : public ::testing::TestWithParam<EvictionCase> {
protected:
    TempDir dir{"kelvora-evict"};
    ModelStore store{dir / "default.store"};
    PersistentTestSessionArtifactRepository repository{store};
    DiskArtifactCacheStore cache{dir / "cache" / "artifacts"};
    ArtifactPinSet pins;
    std::vector<Uuid> sessions{Uuid::generate(), Uuid::generate(), Uuid::generate()};
};

TEST_P(EvictArtifactCacheTest, DropsTheOldestDownloadsOfSessionsNotInUse) {
    const auto& c = GetParam();
    std::filesystem::create_directories(dir / "elsewhere");
    std::vector<TestSessionArtifact> rows;
    std::vector<std::filesystem::path> files;
    // A fixed base time keeps the download order independent of the wall clock.
    const TimePoint start = TimePoint{} + std::chrono::hours(24 * 365 * 50);
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
        TestSessionArtifact row;
        row.id = Uuid::generate();
        row.sessionId = sessions[static_cast<std::size_t>(c.rows[i].session)];
        row.kindRaw = "LOG";
        row.sizeBytes = c.rows[i].size;
        row.createdAt = start;
        row.syncStatusRaw = "uploaded";
        const auto file = c.rows[i].file == File::outsideCache ? dir / "elsewhere" / (row.id.toString() + ".log")
                                                                : cache.fileURL(row.id, "text/plain");
        // The file gets exactly sizeBytes bytes, so the row and the disk agree on its size.
        if (c.rows[i].file != File::deletedByHand) writeFileAtomically(file, std::string(static_cast<std::size_t>(row.sizeBytes), 'x'));
        repository.upsert({row});
        // Each row is downloaded one second after the one before it, which makes index order the
        // eviction order.
        repository.setLocalFile(row.id, file.string(), start + std::chrono::seconds(i));
        rows.push_back(row);
        files.push_back(file);
    }
    // The vector keeps the returned pins alive until the end of the test, so they are held while
    // eviction runs.
    std::vector<ArtifactPinSet::Pin> held;
    for (int s : c.pinnedSessions) held.push_back(pins.pin(sessions[static_cast<std::size_t>(s)]));

    testing::LogCapture log;
    EvictArtifactCacheUseCase eviction({repository, cache, [&] { return c.limit; }, &pins});
    eviction.execute(c.keepSession ? std::optional<Uuid>(sessions[static_cast<std::size_t>(*c.keepSession)]) : std::nullopt);

    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const bool evicted = c.evicted.count(static_cast<int>(i)) != 0;
        const auto row = repository.fetch(rows[i].id);
        EXPECT_EQ(row->localFilePath.has_value(), !evicted);
        EXPECT_EQ(row->downloadedAt.has_value(), !evicted);
        // A file outside the cache folder is never deleted, whatever its row says.
        const bool shouldExist = c.rows[i].file == File::outsideCache || (c.rows[i].file == File::present && !evicted);
        EXPECT_EQ(std::filesystem::exists(files[i]), shouldExist);
    }
    const auto lines = log.messages("INFO", "EvictArtifactCache");
    if (c.remaining) {
        EXPECT_EQ(lines, std::vector<std::string>{"evicted cache down toward limit; remaining ~" +
                                                  std::to_string(*c.remaining) + " bytes"});
    } else {
        EXPECT_TRUE(lines.empty());
    }
}

// In the mixed case 50 bytes are cached against a limit of 25. Rows 0 and 4 belong to the kept
// session and row 1 to a pinned one, so just rows 2 and 3 can go; 30 bytes remain, still over the
// limit. With 150 one-byte rows and a limit of 0, one execution clears the oldest 100 and leaves
// 50. The last case evicts nothing but still expects the summary line, whereas a cache exactly at
// its limit expects none.
INSTANTIATE_TEST_SUITE_P(
    Cases, EvictArtifactCacheTest,
    ::testing::Values(
        EvictionCase{"AtTheLimit", {{0, 10}, {0, 10}}, 20, {}, {}, {}, std::nullopt},
        EvictionCase{"OneByteOver", {{0, 10}, {0, 10}}, 19, {}, {}, {0}, 10},
        EvictionCase{"MoreThanOneHundredRowsNeeded", manyRows(150), 0, {}, {}, range(0, 100), 50},
        EvictionCase{"FileDeletedByHand", {{0, 10, File::deletedByHand}, {0, 10}}, 10, {}, {}, {0}, 10},
        EvictionCase{"FileOutsideTheCache", {{0, 10, File::outsideCache}, {0, 10}}, 10, {}, {}, {0}, 10},
        EvictionCase{"JustDownloadedAndPinnedSessionsKept",
                     {{1, 10}, {2, 10}, {0, 10}, {0, 10}, {1, 10}}, 25, 1, {2}, {2, 3}, 30},
        EvictionCase{"OverTheLimitBecauseOfSessionsInUse", {{1, 10}, {2, 10}}, 5, 1, {2}, {}, 20}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace kelvora
