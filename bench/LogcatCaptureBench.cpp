// Logcat capture throughput: a producer standing in for adb writes 256 MiB through a capture
// into a file on the build disk, syncs every 256 KiB included. Reports MB/s and the capture's own
// CPU time per MiB (the producer's time is not counted).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <sys/resource.h>

#include "preparation/LogcatManager.h"
#include "support/Uuid.h"

namespace {

constexpr std::uint64_t kVolume = 256ull << 20;

double cpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A folder beside the build, not in a memory-backed /tmp: the syncs must reach a disk.
struct BenchFolder {
    BenchFolder() {
        std::string pattern = (std::filesystem::current_path() / "logcat-bench-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
        const auto producer = path / "adb";
        std::ofstream(producer) << "#!/bin/sh\nexec head -c " << kVolume << " /dev/zero\n";
        std::filesystem::permissions(producer, std::filesystem::perms::owner_all);
    }
    ~BenchFolder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

void BM_LogcatCapture256MiB(benchmark::State& state) {
    BenchFolder folder;
    auto manager = kelvora::LogcatManager::create();
    const auto capture = folder.path / "avd_logcat.log";
    double cpu = 0;
    for (auto _ : state) {
        std::ofstream(capture, std::ios::trunc).flush();
        const auto session = kelvora::Uuid::generate();
        const auto cpuBefore = cpuSeconds();
        if (!manager->startLogcat(session, (folder.path / "adb").string(), capture, std::nullopt, std::nullopt,
                                  std::nullopt)) {
            state.SkipWithError("the capture did not start");
            break;
        }
        while (!manager->capturedBytes(session)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        cpu += cpuSeconds() - cpuBefore;
        if (*manager->capturedBytes(session) != kVolume) state.SkipWithError("bytes went missing");
        manager->stopLogcat(session);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kVolume));
    state.counters["cpu_ms_per_MiB"] = cpu * 1000 / static_cast<double>(state.iterations() * (kVolume >> 20));
}
BENCHMARK(BM_LogcatCapture256MiB)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
