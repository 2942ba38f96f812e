// Text search on the committed screenshots of tests/vision/fixtures:
//   BM_Recognition       one recognition of the screenshot file (what recognizeText costs),
//                        the recognizer's cache emptied before each run;
//   BM_FindFound         a search whose query is found, the same cold cache: one recognition,
//                        matching and colours (target: BM_Recognition + 5 %);
//   BM_SecondSearch      another query on a screenshot already read and decoded: cache hit,
//                        matching, colours (target: under 2 ms);
//   BM_SecondSearchFile  the same from the file, which decodes the pixels again for the colours.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "support/FileUtil.h"
#include "vision/text/ScreenImage.h"
#include "vision/text/ScreenTextFinder.h"
#include "vision/text/TesseractTextRecognizer.h"

namespace {

using namespace kelvora;

struct Search {
    const char* file;
    const char* query;
    const char* other;  // a second query found on the same screen
};

// The benchmark argument indexes this table. The registrations at the end cover 0 to 2, so a new
// entry is run only once those ranges are widened.
constexpr Search searches[] = {
    {"permission_dialog_en.png", "Allow", "Nearby places"},
    {"dark_mode_settings.png", "about", "Notifications"},
    {"settings_list.png", "Dark theme", "Refresh rate"},
};

std::filesystem::path fixture(const Search& s) {
    return std::filesystem::path(KELVORA_TESTS_SOURCE_DIR) / "vision" / "fixtures" / s.file;
}

// The finder is built from the recognizer, which must therefore be declared first. Keeping the
// shared pointer here lets the benchmarks empty the cache and read the recognition count of the
// very recognizer the finder uses.
struct Bench {
    std::shared_ptr<TesseractTextRecognizer> recognizer = std::make_shared<TesseractTextRecognizer>();
    ScreenTextFinder finder{ScreenTextFinder::Accuracy::accurate, {"en-US"}, recognizer};
};

// One instance serves every benchmark, so cached results outlive the benchmark that produced them.
// Each benchmark therefore sets up the cache state it needs instead of relying on the running
// order.
Bench& bench() {
    static Bench b;
    return b;
}

void BM_Recognition(benchmark::State& state) {
    const Search& s = searches[state.range(0)];
    auto& b = bench();
    b.finder.recognizeText(fixture(s), false, std::nullopt);  // engine loaded
    for (auto _ : state) {
        // Emptying the cache must happen in each iteration, or all but the first would be answered
        // from it; the pause keeps that work out of the measured time.
        state.PauseTiming();
        b.recognizer->cache().clear();
        state.ResumeTiming();
        benchmark::DoNotOptimize(b.finder.recognizeText(fixture(s), false, std::nullopt));
    }
    state.SetLabel(s.file);
}

void BM_FindFound(benchmark::State& state) {
    const Search& s = searches[state.range(0)];
    auto& b = bench();
    b.finder.recognizeText(fixture(s), false, std::nullopt);
    // Taken after the warm-up call, so that recognition is not counted. The counter divides the
    // difference by the iterations: a search that recognizes once shows as 1, and a second
    // recognition per search would show as 2.
    const std::size_t before = b.recognizer->recognitionCount();
    bool found = true;
    for (auto _ : state) {
        state.PauseTiming();
        b.recognizer->cache().clear();
        state.ResumeTiming();
        const auto r = b.finder.findAndAnalyze(s.query, fixture(s), false, 0, std::nullopt, std::nullopt);
        // One miss makes this false for the rest of the run. A match without a background colour
        // counts as a miss too, since the colour work is part of what is being timed.
        found = found && r.match && r.match->backgroundColor;
    }
    if (!found) state.SkipWithError("the query was not found");
    state.counters["recognitions"] = benchmark::Counter(static_cast<double>(b.recognizer->recognitionCount() - before),
                                                        benchmark::Counter::kAvgIterations);
    state.SetLabel(s.file);
}

void BM_SecondSearch(benchmark::State& state) {
    const Search& s = searches[state.range(0)];
    auto& b = bench();
    const auto image = ScreenImage::load(fixture(s));
    // Fills the cache and gets the pixels decoded before timing starts. The loop then searches the
    // same image object for the other query, so neither cost is measured again.
    b.finder.findAndAnalyze(s.query, *image, false, 0, std::nullopt, std::nullopt);
    bool found = true;
    for (auto _ : state) {
        const auto r = b.finder.findAndAnalyze(s.other, *image, false, 0, std::nullopt, std::nullopt);
        found = found && r.match;
    }
    if (!found) state.SkipWithError("the second query was not found");
    state.SetLabel(s.file);
}

void BM_SecondSearchFile(benchmark::State& state) {
    const Search& s = searches[state.range(0)];
    auto& b = bench();
    // Warms the recognition cache only. The loop passes the path rather than a loaded image, so
    // decoding stays inside the measured time, which is the difference from the benchmark above.
    b.finder.findAndAnalyze(s.query, fixture(s), false, 0, std::nullopt, std::nullopt);
    for (auto _ : state)
        benchmark::DoNotOptimize(b.finder.findAndAnalyze(s.other, fixture(s), false, 0, std::nullopt, std::nullopt));
    state.SetLabel(s.file);
}

// The parts of a second search: recognition answered from the cache, matching, colours.
void BM_CacheHit(benchmark::State& state) {
    const Search& s = searches[state.range(0)];
    auto& b = bench();
    const auto image = ScreenImage::load(fixture(s));
    b.finder.findAndAnalyze(s.query, *image, false, 0, std::nullopt, std::nullopt);
    // Relies on the search above having left this image's recognition in the cache; without it the
    // first iteration would time a full recognition.
    for (auto _ : state)
        benchmark::DoNotOptimize(b.finder.recognizeText(*image, RecognitionLevel::accurate, true, std::nullopt, {}));
}

void BM_Matching(benchmark::State& state) {
    const Search& s = searches[state.range(0)];
    auto& b = bench();
    const auto image = ScreenImage::load(fixture(s));
    // Recognized once outside the loop, so the iterations time matching alone, on identical
    // observations.
    const auto observations = b.finder.recognizeText(*image, RecognitionLevel::accurate, true, std::nullopt, {});
    for (auto _ : state)
        benchmark::DoNotOptimize(ScreenTextMatcher::matchObservations(observations, false, *image, s.other, false,
                                                                     std::nullopt, -1));
}

void BM_Colours(benchmark::State& state) {
    const Search& s = searches[state.range(0)];
    auto& b = bench();
    const auto image = ScreenImage::load(fixture(s));
    const auto r = b.finder.findAndAnalyze(s.other, *image, false, 0, std::nullopt, std::nullopt);
    // Returns before the loop starts, because the loop reads the match's bounding box without
    // checking again.
    if (!r.match) return state.SkipWithError("the second query was not found");
    for (auto _ : state) {
        // Text and background colour are both taken in one iteration, so the reported time is the
        // sum of the two.
        benchmark::DoNotOptimize(ScreenTextFinder::textColor(*image, r.match->boundingBox));
        benchmark::DoNotOptimize(ScreenTextFinder::backgroundColor(*image, r.match->boundingBox));
    }
}

BENCHMARK(BM_CacheHit)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Matching)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Colours)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
// Recognition is slow, so these two report milliseconds and run for at least 2 seconds to average
// over more iterations. They share the same settings, which keeps their times comparable against
// the 5 % target.
BENCHMARK(BM_Recognition)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_FindFound)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_SecondSearch)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SecondSearchFile)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

// Written out instead of using BENCHMARK_MAIN because the environment has to be set first. The
// shared finder is created lazily inside the first benchmark, so it already sees these folders.
int main(int argc, char** argv) {
    // The finder's log lines go to a private folder, not the user's.
    TempDir home("kelvora-match-bench");
    // The last argument replaces a value the user has already set; with 0 an existing
    // XDG_DATA_HOME would stay in force and the log would land there.
    setenv("XDG_DATA_HOME", (home.path() / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home.path() / "cache").c_str(), 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
