// Model store: importing a large session log and paging through it.
//   LogLineImport     1,000,000 LogLine rows in batches of 5,000, one transaction per batch
//   LogLinePageOffset a page of 1,000 lines ordered by line number at an offset (LIMIT/OFFSET)
//   LogLinePageKeyset the same page by key: the lines after a given line number
#include <benchmark/benchmark.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "domain/LogLine.h"
#include "persistence/EntityMappings.h"
#include "persistence/ModelStore.h"
#include "support/FileUtil.h"

namespace {

using namespace kelvora;

constexpr std::int64_t totalLines = 1'000'000;
constexpr std::int64_t batchSize = 5'000;
constexpr std::int64_t pageSize = 1'000;

// Line numbers run from firstLine without gaps, and each number is also put into its text, so no
// two rows carry the same message.
std::vector<LogLine> batch(const Uuid& session, std::int64_t firstLine, TimePoint importedAt) {
    std::vector<LogLine> lines;
    lines.reserve(batchSize);
    for (std::int64_t n = firstLine; n < firstLine + batchSize; ++n) {
        std::string text = "[2025-03-02 09:05:07.042] [INFO] [Engine] step ";
        text += std::to_string(n);
        text += " tapped \"Continue\" at 540,1180 after 2 attempts";
        lines.push_back(LogLine{session, n, std::move(text), importedAt});
    }
    return lines;
}

void importLines(ModelStore& store, const Uuid& session) {
    const TimePoint now = Clock::system().now();
    for (std::int64_t first = 1; first <= totalLines; first += batchSize) {
        const auto lines = batch(session, first, now);
        // The rows are built outside the transaction but inside the caller's timed span, so an
        // import figure includes making the strings.
        store.write([&](SQLite::Database& db) { modelMapping<LogLine>().upsertAll(db, lines); });
    }
}

void BM_LogLineImport(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        TempDir dir("kelvora-bench-store");
        {
            // The inner scope closes the store while the timer is paused and before its directory
            // goes away.
            ModelStore store(dir / "default.store");
            const Uuid session = Uuid::generate();
            state.ResumeTiming();
            importLines(store, session);
            state.PauseTiming();
        }
        // The timer has to be running again when the loop condition is next checked.
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * totalLines);
}
// Wall time, so that waiting on the disk counts as well as CPU work.
BENCHMARK(BM_LogLineImport)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One store of a million lines of one session, shared by the page reads.
struct PagedStore {
    // Declaration order matters: the store's path needs dir, the constructor body needs store and
    // session, and destruction in reverse closes the store before dir goes.
    TempDir dir{"kelvora-bench-pages"};
    ModelStore store{dir / "default.store"};
    Uuid session = Uuid::generate();
    PagedStore() { importLines(store, session); }
};

PagedStore& pagedStore() {
    // Built on the first call, which both page benchmarks make before their loops, so the import
    // is never part of a page's time.
    static PagedStore instance;
    return instance;
}

void BM_LogLinePageOffset(benchmark::State& state) {
    auto& fixture = pagedStore();
    const std::int64_t offset = state.range(0);
    for (auto _ : state) {
        const auto page = fixture.store.read([&](SQLite::Database& db) {
            // SQLite steps over the skipped rows one by one, so the cost grows with the offset.
            return modelMapping<LogLine>().fetch(db, "WHERE sessionId = ? ORDER BY lineNumber LIMIT ? OFFSET ?",
                                                 fixture.session, pageSize, offset);
        });
        if (page.size() != static_cast<std::size_t>(std::min(pageSize, totalLines - offset)) ||
            page.front().lineNumber != offset + 1)
            state.SkipWithError("wrong page");
        benchmark::DoNotOptimize(page);
    }
    state.SetItemsProcessed(state.iterations() * pageSize);
}
BENCHMARK(BM_LogLinePageOffset)->Arg(0)->Arg(100'000)->Arg(500'000)->Arg(999'000)->Unit(benchmark::kMillisecond);

void BM_LogLinePageKeyset(benchmark::State& state) {
    auto& fixture = pagedStore();
    const std::int64_t after = state.range(0);
    for (auto _ : state) {
        const auto page = fixture.store.read([&](SQLite::Database& db) {
            // With gapless numbers, the lines after 500,000 are the same page as offset 500,000,
            // but the search starts at the key.
            return modelMapping<LogLine>().fetch(db, "WHERE sessionId = ? AND lineNumber > ? ORDER BY lineNumber LIMIT ?",
                                                 fixture.session, after, pageSize);
        });
        if (page.empty() || page.front().lineNumber != after + 1) state.SkipWithError("wrong page");
        benchmark::DoNotOptimize(page);
    }
    state.SetItemsProcessed(state.iterations() * pageSize);
}
// 999,000 is the largest start that still yields a full page, which the items count assumes.
BENCHMARK(BM_LogLinePageKeyset)->Arg(0)->Arg(100'000)->Arg(500'000)->Arg(999'000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
