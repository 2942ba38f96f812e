// Screen analysis on a rendered 1080 x 2400 screenshot (tests/vision/fixtures):
//   - keypad detection on the blocks of the keypad screenshot, against one recognition of it
//     (the counter "share" is detection time over recognition time; it should stay under 1 %);
//   - a frame signature from the already decoded screenshot (under 5 ms);
//   - pixelChangeFraction on a 60-row band with its outside sample (under 2 ms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "vision/analysis/PinpadDetector.h"
#include "vision/analysis/RowControlProbes.h"
#include "vision/analysis/ScreenFrameSignature.h"
#include "vision/text/ScreenImage.h"
#include "vision/text/ScreenTextFinder.h"
#include "vision/text/TesseractTextRecognizer.h"

namespace {

using namespace kelvora;

const ScreenImage& keypadScreenshot() {
    static const ScreenImage image = [] {
        auto loaded = ScreenImage::load(std::filesystem::path(KELVORA_TESTS_SOURCE_DIR) / "vision" / "fixtures" / "pin_keypad.png");
        if (!loaded) {
            std::fprintf(stderr, "cannot load the keypad fixture\n");
            std::abort();
        }
        loaded->pix();  // decoded once, as a step does
        return *loaded;
    }();
    return image;
}

// No cache: every iteration recognizes the screenshot afresh.
TesseractTextRecognizer& uncachedRecognizer() {
    static TesseractTextRecognizer recognizer([] {
        TesseractTextRecognizer::Options options;
        options.cacheCapacity = 0;
        return options;
    }());
    return recognizer;
}

std::vector<ScreenTextCandidateInfo> recognize() {
    TextRecognitionRequest request;
    request.recognitionLanguages = {"en-US"};
    request.usesLanguageCorrection = false;
    const ScreenImage& image = keypadScreenshot();
    return ScreenTextFinder::extractCandidates(uncachedRecognizer().recognize(image, request), image.width(),
                                               image.height());
}

double& recognitionSeconds() {
    static double seconds = 0;
    return seconds;
}

void BM_RecognizeKeypadScreenshot(benchmark::State& state) {
    recognize();  // engine warm
    double total = 0;
    std::int64_t runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(recognize());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
    }
    recognitionSeconds() = total / static_cast<double>(runs);
}
BENCHMARK(BM_RecognizeKeypadScreenshot)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DetectKeypad(benchmark::State& state) {
    const auto blocks = recognize();
    double total = 0;
    std::int64_t runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(PinpadDetector::detect(blocks));
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
    }
    state.counters["blocks"] = static_cast<double>(blocks.size());
    if (recognitionSeconds() > 0) state.counters["share"] = total / static_cast<double>(runs) / recognitionSeconds();
}
BENCHMARK(BM_DetectKeypad)->Unit(benchmark::kMicrosecond);

void BM_SignatureFromDecodedImage(benchmark::State& state) {
    const ScreenImage& image = keypadScreenshot();
    for (auto _ : state) benchmark::DoNotOptimize(ScreenFrameSignature::fromImage(image, 0));
}
BENCHMARK(BM_SignatureFromDecodedImage)->Unit(benchmark::kMillisecond);

void BM_PixelChangeFractionOn60RowBand(benchmark::State& state) {
    const auto before = rgbaPixels(keypadScreenshot());
    auto changed = *before;
    // The "0" key turns darker, as a pressed key does.
    for (std::int64_t y = 1770; y < 1830; ++y)
        for (std::int64_t x = 440; x < 640; ++x) changed.bytes[4 * (y * changed.width + x)] -= 60;
    const RgbaFrame first{before->width, before->height, before->bytes};
    const RgbaFrame second{changed.width, changed.height, changed.bytes};
    for (auto _ : state) benchmark::DoNotOptimize(pixelChangeFraction(first, second, {1770, 1830}, 540));
}
BENCHMARK(BM_PixelChangeFractionOn60RowBand)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
