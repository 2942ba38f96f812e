// Session export throughput on a large session: 2,000 screenshots of about 300 KB and a
// 50 MB logcat. The ZIP export (manifest included) and the folder export (manifest included)
// are each set against a baseline measured in the same run on the same bytes, like with like:
// - the ZIP export hashes on ZipArchiveWriter::hashingThreads() threads while one writes, so
//   its baseline is a SHA-256 pass over the files on as many threads (each taking the next
//   file) followed by one sequential copy, as the archive is one sequential stream;
// - the folder export runs on one thread, and so does its baseline: one SHA-256 pass, then
//   one sequential copy.
// Each export run follows a baseline run. The "vs_baseline" counter is the best export run /
// the best of its baseline runs, printed beside its "target" (at most 1.25 for the archive,
// 1.1 for the folder); the label says which baseline and whether the target is met. The
// archive is made as an export to a remembered folder makes it: the manifest's checksums come
// from the archive's own read of the files.
//
// KELVORA_BENCH_SCREENSHOTS sets the number of screenshots (default 2000).
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "artifacts/export/ExportSessionFolderUseCase.h"
#include "artifacts/export/ExportSessionUseCase.h"
#include "artifacts/export/SessionManifest.h"
#include "platform/files/SHA256HashingService.h"
#include "persistence/ScreenshotAnalysisRepositoryProtocol.h"
#include "persistence/TestCaseRepositoryProtocol.h"
#include "persistence/TestFileInfoRepositoryProtocol.h"
#include "persistence/TestedApplicationRepositoryProtocol.h"
#include "platform/archive/ZipArchiveWriter.h"
#include "support/FileUtil.h"
#include "support/Sha256.h"

namespace {

namespace fs = std::filesystem;
using namespace kelvora;
using Clock = std::chrono::steady_clock;

// Empty catalogue: the manifest then costs what its checksums cost.
struct NoRecords final : ScreenshotAnalysisRepositoryProtocol, TestCaseRepositoryProtocol {
    std::vector<ScreenshotAnalysis> fetchForSession(const Uuid&) const override { return {}; }
    void insert(const ScreenshotAnalysis&) override {}
    std::vector<TestCase> fetchAll(bool) const override { return {}; }
    std::optional<TestCase> fetch(const Uuid&) const override { return std::nullopt; }
    void insert(const TestCase&) override {}
    void save(const TestCase&) override {}
    void setArchived(const Uuid&, bool, std::optional<TimePoint>, std::optional<std::string>) override {}
    void remove(const Uuid&) override {}
};

struct NoApplications final : TestedApplicationRepositoryProtocol {
    std::vector<TestedApplication> fetchAll(bool) const override { return {}; }
    std::optional<TestedApplication> fetch(const Uuid&) const override { return std::nullopt; }
    std::vector<TestedApplication> search(const std::string&, bool) const override { return {}; }
    void insert(const TestedApplication&) override {}
    void save(const TestedApplication&) override {}
    void remove(const Uuid&) override {}
};

struct NoFiles final : TestFileInfoRepositoryProtocol {
    std::vector<TestFileInfo> fetchAll(bool) const override { return {}; }
    std::optional<TestFileInfo> fetch(const Uuid&) const override { return std::nullopt; }
    std::optional<TestFileInfo> findByChecksum(const Uuid&, const std::string&) const override { return std::nullopt; }
    void insert(const TestFileInfo&) override {}
    void save(const TestFileInfo&) override {}
    void attachLocalFile(const Uuid&, std::optional<std::string>, std::optional<TimePoint>) override {}
    void remove(const Uuid&) override {}
};

std::string logcatText(std::size_t size) {
    std::mt19937 random(7);
    std::string out;
    out.reserve(size + 256);
    char line[256];
    long ms = 0;
    while (out.size() < size) {
        ms += random() % 40;
        std::snprintf(line, sizeof line, "12-17 %02ld:%02ld:%02ld.%03ld %5d %5d %c %s: event %u value=%u\n",
                      ms / 3'600'000 % 24, ms / 60'000 % 60, ms / 1000 % 60, ms % 1000, 1000 + int(random() % 4000),
                      1000 + int(random() % 4000), "VDIWE"[random() % 5],
                      random() % 2 ? "ActivityManager" : "OpenGLRenderer", unsigned(random()), unsigned(random() % 9999));
        out += line;
    }
    out.resize(size);
    return out;
}

struct Session {
    TempDir dir{"session-export-bench"};
    fs::path folder = dir / "Session_1";
    std::uint64_t bytes = 0;
    std::vector<fs::path> files;

    Session() {
        const char* count = std::getenv("KELVORA_BENCH_SCREENSHOTS");
        const int screenshots = count ? std::atoi(count) : 2000;
        fs::create_directories(folder);
        std::mt19937_64 random(42);
        std::string image(300 * 1024, '\0');
        for (int i = 0; i < screenshots; ++i) {
            for (std::size_t k = 0; k + 8 <= image.size(); k += 8) {
                const auto v = random();
                std::memcpy(image.data() + k, &v, 8);
            }
            add(folder / ("screenshot_" + std::to_string(i) + ".jpg"), image);
        }
        add(folder / "avd_logcat.log", logcatText(50 << 20));
        add(folder / "Test_Session_1.log", logcatText(1 << 20));
    }

    void add(const fs::path& path, const std::string& content) {
        std::ofstream(path, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
        bytes += content.size();
        files.push_back(path);
    }
};

Session& session() {
    static Session s;
    return s;
}

// The SHA-256 of every file on `threads` threads, each taking the next file.
void hashAll(const std::vector<fs::path>& files, unsigned threads) {
    if (threads <= 1) {
        for (const auto& f : files) benchmark::DoNotOptimize(Sha256::hexOfFile(f));
        return;
    }
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    {
        std::vector<std::jthread> pool;
        for (unsigned t = 0; t < threads; ++t)
            pool.emplace_back([&] {
                try {
                    for (std::size_t i; (i = next++) < files.size();) benchmark::DoNotOptimize(Sha256::hexOfFile(files[i]));
                } catch (...) {
                    failed = true;
                }
            });
    }
    if (failed) throw std::runtime_error("a baseline file could not be hashed");
}

// A SHA-256 pass on `threads` threads and one sequential copy of the same bytes, in seconds.
double baselineOnce(unsigned threads) {
    auto& s = session();
    const fs::path copy = s.dir / "baseline-copy";
    fs::remove_all(copy);
    fs::create_directories(copy);
    const auto start = Clock::now();
    hashAll(s.files, threads);
    for (const auto& f : s.files) fs::copy_file(f, copy / f.filename());
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    fs::remove_all(copy);
    return seconds;
}

TestSession benchSession() {
    TestSession t;
    t.id = Uuid::generate();
    t.createdAt = std::chrono::system_clock::now();
    return t;
}

// `exportOnce(manifest, session)` writes the manifest and the export. Each run is paired with
// a baseline run just before it, so both see the same machine (page cache, write-back); the
// figure is the best export run against the best baseline run.
std::string baselineName(unsigned threads) {
    return threads <= 1 ? "single-threaded: one SHA-256 pass + one sequential copy"
                        : std::to_string(threads) + " threads: parallel SHA-256 + one sequential copy";
}

template <class Export>
void measure(benchmark::State& state, double target, unsigned threads, Export&& exportOnce) {
    session(); // the fixture stays out of the timed runs
    NoRecords records;
    NoApplications applications;
    NoFiles files;
    SHA256HashingService hashing;
    ExportSessionUseCase manifest({records, records, applications, files, hashing});
    const TestSession t = benchSession();
    auto& s = session();
    double best = 1e9;
    double baseline = 1e9;
    for (auto _ : state) {
        baseline = std::min(baseline, baselineOnce(threads));
        const auto start = Clock::now();
        exportOnce(manifest, t);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        best = std::min(best, seconds);
        fs::remove_all(s.dir / "out");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.bytes));
    const double ratio = best / baseline;
    state.counters["vs_baseline"] = ratio;
    state.counters["target"] = target;
    char figure[64];
    std::snprintf(figure, sizeof figure, "%.2f x (target %.2f): ", ratio, target);
    state.SetLabel(std::string(ratio <= target ? "met, " : "NOT met, ") + figure + "vs " + baselineName(threads) +
                   "; best of " + std::to_string(state.iterations()) + " against the best of as many baseline runs");
}

void BM_Baseline(benchmark::State& state) {
    session();
    const auto threads = static_cast<unsigned>(state.range(0));
    for (auto _ : state) state.SetIterationTime(baselineOnce(threads));
    state.SetLabel(baselineName(threads));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * session().bytes));
}

void BM_ZipExport(benchmark::State& state) {
    auto& s = session();
    measure(state, 1.25, ZipArchiveWriter::hashingThreads(), [&](ExportSessionUseCase& manifest, const TestSession& t) {
        fs::create_directories(s.dir / "out");
        const ZipArchiveWriter::LateEntry late{
            std::string(SessionManifest::documentName),
            [&](const std::map<std::string, std::string>& checksums) -> std::optional<std::string> {
                const auto written = manifest.execute(t, s.folder, std::vector<ScreenshotAnalysis>{}, &checksums);
                return written ? readFile(*written) : std::nullopt;
            }};
        ZipArchiveWriter::writeFolder(s.folder, s.dir / "out" / "session.zip", "TestSession_Bench", &late);
    });
}

void BM_FolderExport(benchmark::State& state) {
    auto& s = session();
    measure(state, 1.1, 1, [&](ExportSessionUseCase& manifest, const TestSession& t) {
        // As the export does it: the copy hashes what it copies, then the manifest follows.
        const fs::path target = s.dir / "out" / "klvr-session";
        std::map<std::string, std::string> checksums;
        ExportSessionFolderUseCase::copyContents(s.folder, target, &checksums, SessionManifest::documentName);
        const auto written = manifest.execute(t, s.folder, std::vector<ScreenshotAnalysis>{}, &checksums);
        if (written) fs::copy_file(*written, target / SessionManifest::documentName);
    });
}

} // namespace

BENCHMARK(BM_Baseline)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime()
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(ZipArchiveWriter::hashingThreads());
BENCHMARK(BM_ZipExport)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_FolderExport)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

BENCHMARK_MAIN();
