// A find-and-tap step on the simulated Android device (the fake adb, a rendered login screen):
//   BM_CaptureAndRecognize  one capture through the device driver and one recognition of it,
//                           the recognizer's cache emptied before each run: the floor;
//   BM_FindAndTap           capture, findElement (one recognition, matching, colours), the frame
//                           stamp and the tap, the same cold cache. Target: under
//                           BM_CaptureAndRecognize + BM_Tap + 10 % (the tap is a device command
//                           of its own that no search can save);
//   BM_Capture, BM_Tap, BM_FrameStamp  the parts.
#include <benchmark/benchmark.h>

#include "FakeDeviceBench.h"
#include "engine/DeviceDriver.h"
#include "vision/analysis/ScreenFrameSignature.h"
#include "vision/text/ScreenImage.h"

namespace {

using namespace kelvora;
using bench::fakesMissing;

constexpr const char* scenario = R"({
  "android": {"devices": [{"serial": "emulator-5554", "screen": [720, 1280], "statusBar": "",
                           "installed": ["com.example.app"], "foreground": "com.example.app"}]},
  "apps": {"com.example.app": {"label": "Example", "start": "login", "screens": {"login": {"elements": [
    {"type": "label", "text": "Welcome back", "x": 60, "y": 120, "fontSize": 48},
    {"type": "textField", "id": "email", "hint": "Email", "text": "", "x": 60, "y": 320, "width": 600,
     "height": 110, "fontSize": 44},
    {"type": "button", "text": "Sign in", "x": 60, "y": 600, "width": 600, "height": 120, "fontSize": 48}
  ]}}}}
})";

bench::FakeDeviceBench& bench() {
    static bench::FakeDeviceBench b(scenario);
    return b;
}

void BM_CaptureAndRecognize(benchmark::State& state) { bench::captureAndRecognize(state, bench(), false); }

void BM_FindAndTap(benchmark::State& state) {
    if (fakesMissing(state)) return;
    auto& b = bench();
    const std::size_t before = b.recognizer->recognitionCount();
    for (auto _ : state) {
        state.PauseTiming();
        b.recognizer->cache().clear();
        state.ResumeTiming();
        auto context = b.context;
        const auto outcome = b.executor->findElement(context, "Sign in", false, std::nullopt, std::nullopt,
                                                     std::nullopt);
        if (!outcome.isFound()) return state.SkipWithError("Sign in was not found");
        BrickExecutor::stampFoundFrame(context, outcome);
        const auto size = outcome.screenSize;
        deviceDriver(context)->tap(static_cast<int>(outcome.match->centerX), static_cast<int>(outcome.match->centerY),
                                   size ? std::optional(size->first) : std::nullopt,
                                   size ? std::optional(size->second) : std::nullopt);
    }
    state.counters["recognitions"] = benchmark::Counter(static_cast<double>(b.recognizer->recognitionCount() - before),
                                                        benchmark::Counter::kAvgIterations);
}

// The parts: one capture, one tap (each an adb process on the simulated device).
void BM_Capture(benchmark::State& state) {
    if (fakesMissing(state)) return;
    auto& b = bench();
    const auto file = b.dir / "0_capture.png";
    for (auto _ : state) benchmark::DoNotOptimize(deviceDriver(b.context)->captureScreenshot(file));
}

void BM_Tap(benchmark::State& state) { bench::tapOnce(state, bench()); }

// The frame stamp of a found element, from the screenshot the search decoded.
void BM_FrameStamp(benchmark::State& state) {
    if (fakesMissing(state)) return;
    auto& b = bench();
    const auto file = b.dir / "0_capture.png";
    if (!deviceDriver(b.context)->captureScreenshot(file)) return state.SkipWithError("capture failed");
    const auto image = ScreenImage::load(file);
    image->pix();
    for (auto _ : state) benchmark::DoNotOptimize(ScreenFrameSignature::fromImage(*image, 0));
}

BENCHMARK(BM_FrameStamp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Capture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaptureAndRecognize)->Unit(benchmark::kMillisecond)->MinTime(5);
BENCHMARK(BM_FindAndTap)->Unit(benchmark::kMillisecond)->MinTime(5);

} // namespace

BENCHMARK_MAIN();
