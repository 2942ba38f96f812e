// The passing login session on the simulated emulator, wired as the application wires it:
// wall and CPU time from the start of the session up to its first script step, and of each
// screen step after it, with the recognizer warm from an earlier session.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "SessionRunBed.h"
#include "domain/script/StepProgressRegistry.h"
#include "domain/script/StepProgressTracker.h"
#include "sessions/SessionHandlerCoordinator.h"
#include "testing/TestProcess.h"

namespace kelvora {
namespace {

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Mark {
    double wall = 0;
    double cpu = 0;
};

// When each step was first seen running and first seen ended.
struct StepTimes {
    std::mutex mutex;
    std::map<std::size_t, Mark> started;
    std::map<std::size_t, Mark> ended;

    void observe(const std::vector<StepExecutionState>& states) {
        const Mark now{wallSeconds(), cpuSeconds()};
        std::lock_guard lock(mutex);
        for (std::size_t i = 0; i < states.size(); ++i) {
            if (states[i] == StepExecutionState::pending()) continue;
            started.try_emplace(i, now);
            if (states[i] != StepExecutionState::running()) ended.try_emplace(i, now);
        }
    }
};

// Runs one passing session; false when it did not pass.
bool runSession(testing::SessionRunBed& bed, StepTimes* times, Mark& begin) {
    const auto testCase = bed.addTestCase("Login", testing::SessionRunBed::loginScript());
    const auto session = bed.newSession(testCase);
    Connection connection;
    begin = {wallSeconds(), cpuSeconds()};
    bed.coordinator->startSession(session);
    if (times) {
        if (const auto tracker = StepProgressRegistry::shared().tracker(session.id))
            connection = tracker->stepStatesChanged.connect(
                [times](const std::vector<StepExecutionState>& states) { times->observe(states); });
    }
    if (!bed.waitUntilEnded(session.id, std::chrono::seconds(120))) return false;
    const auto stored = bed.stored(session.id);
    return stored && stored->scriptSucceeded == true;
}

// Steps 1 and 2 (preflight, launchApp) are done by the preparation; the script starts at 3.
constexpr std::size_t firstScriptStep = 2;

void BM_PassingSession(benchmark::State& state) {
    std::map<std::string, double> sums;
    int rounds = 0;
    {
        // A first session warms the recognizer (its models and caches) and the file caches.
        testing::SessionRunBed warmUp;
        Mark begin;
        if (!runSession(warmUp, nullptr, begin)) {
            state.SkipWithError("the warm-up session did not pass");
            return;
        }
    }
    for (auto _ : state) {
        testing::SessionRunBed bed;
        StepTimes times;
        Mark begin;
        const bool passed = runSession(bed, &times, begin);
        const Mark end{wallSeconds(), cpuSeconds()};
        state.SetIterationTime(end.wall - begin.wall);
        if (!passed) {
            state.SkipWithError("the session did not pass");
            return;
        }
        std::lock_guard lock(times.mutex);
        const auto first = times.started.find(firstScriptStep);
        if (first == times.started.end()) continue;
        sums["prepare_wall_s"] += first->second.wall - begin.wall;
        sums["prepare_cpu_s"] += first->second.cpu - begin.cpu;
        for (const auto& [index, start] : times.started) {
            if (index < firstScriptStep) continue;
            const auto done = times.ended.find(index);
            if (done == times.ended.end()) continue;
            const auto name = "step" + std::to_string(index + 1);
            sums[name + "_wall_s"] += done->second.wall - start.wall;
            sums[name + "_cpu_s"] += done->second.cpu - start.cpu;
        }
        ++rounds;
    }
    for (const auto& [name, sum] : sums) state.counters[name] = rounds > 0 ? sum / rounds : 0;
}

BENCHMARK(BM_PassingSession)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(3);

} // namespace
} // namespace kelvora

int main(int argc, char** argv) {
    // Session folders and settings go to a temporary home, never the user's.
    const auto home = kelvora::testing::prepareTestProcess();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
