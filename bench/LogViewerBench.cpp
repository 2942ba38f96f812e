// The log viewer's window over a 1,000,000-line session store (every 50th line holds the filter):
//   NextPage        the page after line 999,000, without and with the filter
//   LastPage        the last page with its counts, without and with the filter
//   GoToLine        the page at line 999,000 (position and page), without and with the filter
//   AppendPage500   page 500 appended to a window of 499 pages
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "logs/ParseLogFileUseCase.h"
#include "logs/viewer/LogLineWindow.h"
#include "persistence/LogLineRepository.h"
#include "persistence/ModelStore.h"
#include "support/FileUtil.h"

namespace {

using namespace kelvora;
using namespace kelvora::logviewer;
namespace fs = std::filesystem;

constexpr std::int64_t totalLines = 1'000'000;

// The repository refers to the store and the store's path to dir, so the declaration order
// matters. The constructor body runs last and imports the generated log through them.
struct Store {
    TempDir dir{"kelvora-bench-viewer"};
    Uuid session = Uuid::generate();
    ModelStore store{dir / "default.store"};
    LogLineRepository repository{store};
    Store() {
        const fs::path file = dir / "SessionLogs" / session.toString() / "session.log";
        fs::create_directories(file.parent_path());
        {
            // The inner scope closes the stream, so the whole file is written out before the
            // import reads it.
            std::ofstream out(file, std::ios::binary);
            for (std::int64_t n = 1; n <= totalLines; ++n) {
                // Every 50th line matches, 20,000 in all. The word is upper case here and lower
                // case in the filter, so matches depend on a search that ignores case.
                out << "[2025-03-02 09:05:07.042] " << (n % 50 == 0 ? "TIMEOUT waiting" : "tapped at 540,1180")
                    << " frame " << n;
                // Line feeds only separate lines, so the file splits into exactly 1,000,000 parts
                // with no empty one at the end.
                if (n < totalLines) out << '\n';
            }
        }
        ParseLogFileUseCase::Options options;
        options.sessionLogsRoot = dir / "SessionLogs";
        ParseLogFileUseCase(repository, options).execute(file.string(), session);
    }
};

Store& store() {
    static Store instance;
    return instance;
}

// The benchmark argument selects the filter: 0 for none, 1 for the text filter.
AppliedFilters filtersFor(std::int64_t filtered) {
    return filtered ? AppliedFilters::fromFields("timeout", "") : AppliedFilters{};
}

// Reading the session id builds the shared store on first use, so callers make their request
// before the timed loop. Counts are off unless a benchmark turns them on.
PageRequest request(PageRequest::Kind kind, std::int64_t filtered) {
    PageRequest r;
    r.kind = kind;
    r.sessionId = store().session;
    r.filters = filtersFor(filtered);
    r.needsCounts = false;
    return r;
}

void BM_NextPage(benchmark::State& state) {
    auto r = request(PageRequest::Kind::next, state.range(0));
    // 1,000 lines remain after this one, or 20 with the filter, from 999,050 to 1,000,000.
    r.afterLineNumber = 999'000;
    for (auto _ : state) benchmark::DoNotOptimize(fetchPage(store().repository, r));
}
BENCHMARK(BM_NextPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LastPage(benchmark::State& state) {
    auto r = request(PageRequest::Kind::last, state.range(0));
    r.needsCounts = true;
    for (auto _ : state) benchmark::DoNotOptimize(fetchPage(store().repository, r));
}
BENCHMARK(BM_LastPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_GoToLine(benchmark::State& state) {
    auto r = request(PageRequest::Kind::atLine, state.range(0));
    // 999,000 is a multiple of 50, so the line itself matches the filter, as match number 19,980.
    r.line = 999'000;
    for (auto _ : state) benchmark::DoNotOptimize(fetchPage(store().repository, r));
}
BENCHMARK(BM_GoToLine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_AppendPage500(benchmark::State& state) {
    LogLineWindow window(store().session);
    // Each request continues from the page applied before it, so the pages have to be fetched and
    // applied one at a time.
    for (int page = 0; page < 499; ++page) window.apply(fetchPage(store().repository, *window.requestNextPage({})));
    const auto next = window.requestNextPage({});
    // Fetched once ahead of the loop, which keeps the database read out of the measurement.
    const auto fetched = fetchPage(store().repository, *next);
    for (auto _ : state) {
        state.PauseTiming();
        // Applying changes the window and consumes the page, so each iteration starts from fresh
        // copies, made while the timer is paused. Without them the window would grow past 500
        // pages.
        LogLineWindow copy = window;
        auto page = fetched;
        state.ResumeTiming();
        benchmark::DoNotOptimize(copy.apply(std::move(page)));
    }
}
BENCHMARK(BM_AppendPage500)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
