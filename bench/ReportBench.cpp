// Session report: generating report.html for a long run, and the device-log excerpt of a very
// large capture (time, and the growth of the peak resident size as a counter).
#include <benchmark/benchmark.h>

#include <fstream>

#include <fmt/format.h>

#include "logs/RunLogEvent.h"
#include "report/HTMLReport.h"
#include "report/LogTimestamps.h"
#include "report/ReportLogcatExcerpt.h"
#include "report/SessionReportRenderer.h"
#include "support/DateTime.h"
#include "support/FileUtil.h"

namespace {

using namespace kelvora;

// One step gives 10 events, 3 screenshots and 1 trace entry, so 2000 steps make 20,000 sidecar
// lines, 6,000 image files and 2,000 trace entries. The finish time below is derived from it too.
constexpr int kSteps = 2000;
const TimePoint kStart = *parseIso8601("2024-03-05T09:00:00Z");

// A finished session folder: 10 sidecar events, 3 screenshots and one trace entry per step.
struct LongRun {
    LongRun() {
        std::string sidecar;
        std::string script = R"({"steps":[)";
        for (int step = 1; step <= kSteps; ++step) {
            for (int e = 0; e < 10; ++e) {
                const auto level = e == 9 ? SessionLogService::LogLevel::ok : SessionLogService::LogLevel::info;
                // Stamps rise strictly through the whole sidecar: step 1 spans 1.000 s to 1.810 s
                // after the start and step 2 begins at 2.000 s. Raising the 90 ms spacing to 112
                // ms or more would make neighbouring steps overlap.
                const RunLogEvent event{kStart + std::chrono::milliseconds(step * 1000 + e * 90),
                                        SessionLogService::LogOrigin::script, level, step, std::nullopt,
                                        RunText::verbatim(fmt::format("tapButton — attempt {} saw {}_find.png", e, step - 1))};
                sidecar += *event.jsonLine();
            }
            // File names count steps from 0 while events count from 1, so step 1 writes
            // 0_find.png, the name its event text mentions. The images are empty: they add
            // directory entries but no image data.
            for (const char* kind : {"find", "final", "autoperm"}) writeFileAtomically(dir / fmt::format("{}_{}.png", step - 1, kind), "");
            BrickTraceEntry entry;
            entry.stepIndex = step - 1;
            entry.brickType = "tapButton";
            entry.success = true;
            entry.attempts = 1;
            trace.push_back(entry);
            // The comma goes before each entry but the first, which keeps the array valid JSON.
            if (step > 1) script += ',';
            script += R"({"brickType":"tapButton","targetText":"Button"})";
        }
        script += "]}";
        writeFileAtomically(RunLogEvent::sidecarURL(log), sidecar);
        writeFileAtomically(log, "");
        session = TestSession(Uuid::generate(), Platform::android, "Shop", "shop.apk", Uuid::generate(), Uuid::generate(),
                              TestSessionStatus::completed, kStart);
        session.startedAt = kStart;
        // The last event falls 2000.81 s after the start, so ending at 2005 s keeps every event
        // inside the session.
        session.finishedAt = kStart + std::chrono::seconds(kSteps + 5);
        session.scriptSucceeded = true;
        session.testCaseSnapshot = script;
    }

    // Must stay declared before the log path, whose initializer reads it; both are ready when the
    // constructor body starts writing files.
    TempDir dir{"kelvora-bench-report"};
    std::filesystem::path log = dir / "Test_Session_bench.log";
    std::vector<BrickTraceEntry> trace;
    TestSession session;
};

// Built on the first call and then shared by both report benchmarks. They call it ahead of their
// timing loops, so creating the folder is never measured.
LongRun& longRun() {
    static LongRun run;
    return run;
}

// Fixes zone and language in the options, so both report benchmarks render with the same settings.
HTMLReport::Options pinnedOptions() {
    HTMLReport::Options options;
    options.environment.timeZoneId = "UTC";
    options.environment.locale = "en";
    return options;
}

void BM_GenerateLongRun(benchmark::State& state) {
    LongRun& run = longRun();
    const auto options = pinnedOptions();
    for (auto _ : state) {
        auto written = HTMLReport::generate(run.session, run.dir.path(), run.log, std::vector<AnalysisSnapshot>{},
                                            run.trace, options);
        benchmark::DoNotOptimize(written);
    }
}
BENCHMARK(BM_GenerateLongRun)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same without writing the file: reading the folder, the model and the document.
void BM_RenderLongRun(benchmark::State& state) {
    LongRun& run = longRun();
    const auto options = pinnedOptions();
    for (auto _ : state) {
        const auto context = HTMLReport::buildContext(run.session, run.dir.path(), run.log, {}, run.trace, options);
        auto html = renderSessionReportHTML(context, options.environment);
        benchmark::DoNotOptimize(html);
    }
}
BENCHMARK(BM_RenderLongRun)->Unit(benchmark::kMillisecond)->UseRealTime();

// Finds the line starting with the field name and parses what follows: for "VmRSS:   2048 kB",
// stol skips the blanks and stops at the unit, giving 2048. A missing field or unreadable file
// gives 0.
long statusKiB(const char* field) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
    return 0;
}

// 500 MiB of logcat lines that end 5 s before the anchor: every line is read and dated.
void BM_ExcerptOfALargeCapture(benchmark::State& state) {
    static TempDir dir("kelvora-bench-logcat");
    static const std::filesystem::path capture = dir / "avd_logcat.log";
    // As a static, the capture is written once per process, before any timing. The lambda uses the
    // path declared above it, so that order matters.
    static const std::size_t size = [] {
        std::ofstream out(capture, std::ios::binary);
        std::size_t written = 0;
        for (long i = 0; written < (500u << 20); ++i) {
            // Wraps after one hour of milliseconds, so the hour can stay a literal 09: 61,234
            // becomes 09:01:01.234, and the latest possible stamp is 09:59:59.999. At roughly 108
            // bytes a line, the file needs about 4.8 million lines, so the stamps start over once.
            const long ms = i % 3'600'000;
            const std::string line = fmt::format("03-05 09:{:02}:{:02}.{:03}  1234  1234 I ActivityManager: line {} of a "
                                                 "busy device log with some ordinary text\n",
                                                 ms / 60'000, (ms / 1000) % 60, ms % 1000, i);
            out << line;
            written += line.size();
        }
        return written;
    }();
    const LogTimestamps timestamps("UTC");
    const TimePoint anchor = *parseIso8601("2024-03-05T10:00:05Z");
    // Read after the capture is written, so the baseline includes the memory setup left resident.
    // The counter subtracts it from VmHWM, the highest resident size the process has reached, and
    // turns KiB into MiB.
    const long rssBefore = statusKiB("VmRSS:");
    for (auto _ : state) {
        auto excerpt = ReportLogcatExcerpt::extract(capture, anchor, 20, 40, timestamps);
        benchmark::DoNotOptimize(excerpt);
    }
    state.counters["peak_growth_MiB"] = static_cast<double>(statusKiB("VmHWM:") - rssBefore) / 1024.0;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_ExcerptOfALargeCapture)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
