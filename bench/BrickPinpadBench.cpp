// A PIN key tap on the simulated Android device (the fake adb, a rendered keypad screen):
//   BM_CaptureAndRecognize  one capture through the device driver and one recognition of it
//                           without language correction, the recognizer's cache emptied before
//                           each run: the floor;
//   BM_PinpadDigit          the tapPinpadDigit brick: capture, the same recognition, keypad
//                           detection and the tap, the same cold cache. Target: under
//                           BM_CaptureAndRecognize + BM_Tap + 10 %;
//   BM_Tap, BM_Detect       the parts.
#include <benchmark/benchmark.h>

#include "FakeDeviceBench.h"
#include "domain/script/ScriptStep.h"
#include "engine/DeviceDriver.h"
#include "vision/analysis/PinpadDetector.h"

namespace {

using namespace kelvora;
using bench::fakesMissing;

constexpr const char* scenario = R"({
  "android": {"devices": [{"serial": "emulator-5554", "screen": [720, 1280], "statusBar": "",
                           "installed": ["com.example.app"], "foreground": "com.example.app"}]},
  "apps": {"com.example.app": {"label": "Example", "start": "pin", "screens": {"pin": {"elements": [
    {"type": "label", "text": "Enter PIN", "x": 60, "y": 100, "fontSize": 56},
    {"type": "keypad", "x": 110, "y": 400, "width": 500, "height": 720, "fontSize": 64,
     "leftAction": "Delete", "rightAction": "OK"}
  ]}}}}
})";

bench::FakeDeviceBench& bench() {
    static bench::FakeDeviceBench b(scenario);
    return b;
}

ScriptStep digitStep() {
    ScriptStep step;
    step.brickType = BrickType::tapPinpadDigit;
    step.targetText = "5";
    return step;
}

void BM_CaptureAndRecognize(benchmark::State& state) { bench::captureAndRecognize(state, bench(), true); }

void BM_PinpadDigit(benchmark::State& state) {
    if (fakesMissing(state)) return;
    auto& b = bench();
    for (auto _ : state) {
        state.PauseTiming();
        b.recognizer->cache().clear();
        state.ResumeTiming();
        auto context = b.context;
        if (!b.executor->execute(digitStep(), context).success) return state.SkipWithError("the key was not tapped");
    }
}

void BM_Tap(benchmark::State& state) { bench::tapOnce(state, bench()); }

// Keypad detection alone, on the blocks of one recognition.
void BM_Detect(benchmark::State& state) {
    if (fakesMissing(state)) return;
    auto& b = bench();
    const auto file = b.dir / "0_capture.png";
    if (!deviceDriver(b.context)->captureScreenshot(file)) return state.SkipWithError("capture failed");
    const auto blocks = b.finder->recognizeText(file, true, std::nullopt);
    for (auto _ : state) benchmark::DoNotOptimize(PinpadDetector::detect(blocks));
}

BENCHMARK(BM_Detect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaptureAndRecognize)->Unit(benchmark::kMillisecond)->MinTime(5);
BENCHMARK(BM_PinpadDigit)->Unit(benchmark::kMillisecond)->MinTime(5);

} // namespace

BENCHMARK_MAIN();
