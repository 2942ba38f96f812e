// Stored log lines and the merged application log export, end to end:
//   ParseLogFile        a 1,000,000-line session log (about 120 MB) into a fresh store;
//                       lines/s and the peak resident growth (MiB) during the import
//   CountFiltered       the count of one session's lines under one filter
//   FirstPageFiltered   the first page of 1,000 lines under that filter
//   PageByKey           a page of 1,000 lines after line 999,000
//   ExportMerged        the merged export of 40 full slots and 5 bridge logs: the time every
//                       logging thread waits
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "logs/FileLogManager.h"
#include "logs/MergedLogExporter.h"
#include "logs/ParseLogFileUseCase.h"
#include "persistence/LogLineRepository.h"
#include "persistence/ModelStore.h"
#include "support/FileUtil.h"

namespace {

using namespace kelvora;
namespace fs = std::filesystem;

constexpr std::int64_t totalLines = 1'000'000;
constexpr std::int64_t pageSize = 1'000;

// A line of a session log, about 120 bytes; every 50th carries "Timeout" (with a diacritic
// every 500th), the filter the reads use.
std::string logLine(std::int64_t n) {
    std::string line = "[2025-03-02 09:05:07.042] [" + std::to_string(n % 40 + 1) + "] ";
    if (n % 500 == 0) line += "Tïmeout waiting for \"Continue\" ";
    else if (n % 50 == 0) line += "TIMEOUT waiting for \"Continue\" ";
    else line += "tapped \"Continue\" at 540,1180 ";
    line += "after 2 attempts, frame " + std::to_string(n) + " stable";
    line.resize(std::max<std::size_t>(line.size(), 119), '.');
    return line;
}

// The session folder with its log, written once for the whole run.
struct SessionLog {
    TempDir dir{"kelvora-bench-lines"};
    Uuid session = Uuid::generate();
    fs::path root = dir / "SessionLogs";
    fs::path file = root / session.toString() / "Test_Session.log";
    SessionLog() {
        fs::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        for (std::int64_t n = 1; n < totalLines; ++n) out << logLine(n) << '\n';
        out << logLine(totalLines); // a million parts: no line feed after the last line
    }
};

SessionLog& sessionLog() {
    static SessionLog instance;
    return instance;
}

// Kilobytes of a "/proc/self/status" field.
long statusKiB(std::string_view field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size() + 1));
    return 0;
}

std::int64_t importInto(ModelStore& store) {
    auto& log = sessionLog();
    LogLineRepository repository(store);
    ParseLogFileUseCase::Options options;
    options.sessionLogsRoot = log.root;
    return ParseLogFileUseCase(repository, options).execute(log.file.string(), log.session);
}

void BM_ParseLogFile(benchmark::State& state) {
    sessionLog();
    double growthMiB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TempDir dir("kelvora-bench-store");
        {
            ModelStore store(dir / "default.store");
            std::ofstream("/proc/self/clear_refs") << "5"; // resets the peak resident size
            const long before = statusKiB("VmRSS:");
            state.ResumeTiming();
            if (importInto(store) != totalLines) state.SkipWithError("wrong line count");
            state.PauseTiming();
            growthMiB = static_cast<double>(statusKiB("VmHWM:") - before) / 1024.0;
        }
        state.ResumeTiming();
    }
    state.counters["peakResidentGrowthMiB"] = growthMiB;
    state.SetItemsProcessed(state.iterations() * totalLines);
}
BENCHMARK(BM_ParseLogFile)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One store holding the imported session, shared by the reads.
struct ImportedStore {
    TempDir dir{"kelvora-bench-pages"};
    ModelStore store{dir / "default.store"};
    LogLineRepository repository{store};
    ImportedStore() { importInto(store); }
};

ImportedStore& importedStore() {
    static ImportedStore instance;
    return instance;
}

void BM_CountFiltered(benchmark::State& state) {
    auto& fixture = importedStore();
    for (auto _ : state) {
        const auto n = fixture.repository.countLines(sessionLog().session, "timeout", std::nullopt);
        if (n != totalLines / 50) state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(n);
    }
    state.counters["target_ms"] = 200; // beside the time column, in the same unit
}
BENCHMARK(BM_CountFiltered)->Unit(benchmark::kMillisecond);

void BM_FirstPageFiltered(benchmark::State& state) {
    auto& fixture = importedStore();
    for (auto _ : state) {
        const auto page = fixture.repository.fetchLines(sessionLog().session, 0, pageSize, "tïmeout", std::nullopt);
        if (page.size() != static_cast<std::size_t>(pageSize)) state.SkipWithError("wrong page");
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(BM_FirstPageFiltered)->Unit(benchmark::kMillisecond);

void BM_PageByKey(benchmark::State& state) {
    auto& fixture = importedStore();
    const std::int64_t after = state.range(0);
    for (auto _ : state) {
        const auto page = fixture.repository.fetchLinesAfter(sessionLog().session, after, pageSize, std::nullopt,
                                                             std::nullopt);
        if (page.empty() || page.front().lineNumber != after + 1) state.SkipWithError("wrong page");
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(BM_PageByKey)->Arg(999'000)->Unit(benchmark::kMillisecond);

// Forty full slots (about 1 MiB and 10,000 lines each) and five bridge logs of 1 MiB.
struct FullLogs {
    TempDir dir{"kelvora-bench-export"};
    std::unique_ptr<FileLogManager> log;
    std::unique_ptr<MergedLogExporter> exporter;
    FullLogs() {
        const fs::path logs = dir / "Logs";
        const fs::path bridge = dir / "bridge";
        fs::create_directories(logs);
        fs::create_directories(bridge);
        const std::string header = std::string(60, '=') + "\n Version:  1.0 (1)\n Created:  2025-03-02 09:00:00.000\n" +
                                   std::string(60, '=') + "\n\n";
        for (int slot = 0; slot < FileLogManager::maxFileCount; ++slot) {
            std::ofstream out(logs / FileLogManager::fileName(slot), std::ios::binary);
            out << header;
            for (int i = 0; i < 9'000; ++i)
                out << "[2025-03-02 09:" << (10 + slot) << ":00.000] [INFO] [Bench] " << std::string(64, 'x') << '\n';
        }
        for (int b = 0; b < 5; ++b) {
            std::ofstream out(bridge / ("bridge_" + std::to_string(b) + ".log"), std::ios::binary);
            for (int i = 0; i < 10'000; ++i) out << "2025-03-02 09:30:00.000 bridge " << std::string(76, 'y') << '\n';
        }
        log = std::make_unique<FileLogManager>(FileLogManager::Options{logs, nullptr, "UTC", false});
        fs::create_directories(dir / "tmp");
        exporter = std::make_unique<MergedLogExporter>(*log, MergedLogExporter::Options{bridge, dir / "tmp", nullptr, "UTC"});
    }
};

void BM_ExportMerged(benchmark::State& state) {
    static FullLogs fixture;
    for (auto _ : state) {
        const auto result = fixture.exporter->exportMergedLog(std::nullopt, true);
        state.PauseTiming();
        if (!result || result->mergedSources.size() != 45) state.SkipWithError("wrong export");
        if (result) fs::remove_all(result->folder);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ExportMerged)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
