// Application log write path: lines per second from several threads, rotation included.
#include <benchmark/benchmark.h>

#include "logs/FileLogManager.h"
#include "support/FileUtil.h"

namespace {

kelvora::FileLogManager& benchLog() {
    static kelvora::TempDir dir("kelvora-bench-log");
    static kelvora::FileLogManager log({dir.path(), nullptr, "UTC", false});
    return log;
}

void BM_AppLogWrite(benchmark::State& state) {
    auto& log = benchLog();
    const std::string message(96, 'x');
    for (auto _ : state) log.write(message, "INFO", "Bench");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AppLogWrite)->Threads(1)->Threads(4)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
