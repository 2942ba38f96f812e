#pragma once

// What the benchmarks on the simulated Android device share: their scenario on the fake tools,
// a context for its emulator and an executor on a real recognizer.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/DeviceDriver.h"
#include "engine/bricks/core/BrickExecutor.h"
#include "support/FileUtil.h"
#include "vision/text/ScreenTextFinder.h"
#include "vision/text/TesseractTextRecognizer.h"

// Built without the tests, the fake tools are missing and the benchmarks skip.
#ifndef KELVORA_FAKES_BIN_DIR
#define KELVORA_FAKES_BIN_DIR ""
#endif

namespace kelvora::bench {

inline bool fakesMissing(benchmark::State& state) {
    if (!std::string(KELVORA_FAKES_BIN_DIR).empty()) return false;
    state.SkipWithError("the fake device tools were not built");
    return true;
}

struct FakeDeviceBench {
    explicit FakeDeviceBench(const char* scenario) {
        writeFileAtomically(dir / "scenario.json", scenario);
        setenv("KELVORA_FAKE_SCENARIO", (dir / "scenario.json").c_str(), 1);
        context.adbPath = (std::filesystem::path(KELVORA_FAKES_BIN_DIR) / "adb").string();
        context.serial = "emulator-5554";
        context.logFolderURL = dir.path();
        context.logFileURL = dir / "session.log";
        BrickExecutor::Services services;
        services.textFinder = finder;
        executor = std::make_unique<BrickExecutor>(services);
    }

    TempDir dir{"kelvora-bench"};
    std::shared_ptr<TesseractTextRecognizer> recognizer = std::make_shared<TesseractTextRecognizer>();
    std::shared_ptr<ScreenTextFinder> finder = std::make_shared<ScreenTextFinder>(
        ScreenTextFinder::Accuracy::accurate, ScreenTextFinder::recognitionLanguages({"en"}), recognizer);
    BrickExecutionContext context;
    std::unique_ptr<BrickExecutor> executor;
};

// One capture through the device driver and one recognition of it, the recognizer's cache
// emptied before each round.
inline void captureAndRecognize(benchmark::State& state, FakeDeviceBench& b, bool correction) {
    if (fakesMissing(state)) return;
    const auto file = b.dir / "0_capture.png";
    for (auto _ : state) {
        state.PauseTiming();
        b.recognizer->cache().clear();
        state.ResumeTiming();
        if (!deviceDriver(b.context)->captureScreenshot(file)) return state.SkipWithError("capture failed");
        benchmark::DoNotOptimize(b.finder->recognizeText(file, correction, std::nullopt));
    }
}

// One tap on the simulated device, an adb process each.
inline void tapOnce(benchmark::State& state, FakeDeviceBench& b) {
    if (fakesMissing(state)) return;
    for (auto _ : state) benchmark::DoNotOptimize(deviceDriver(b.context)->tap(360, 1200, 720, 1280));
}

} // namespace kelvora::bench
