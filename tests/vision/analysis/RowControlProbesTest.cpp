#include <gtest/gtest.h>

#include "vision/analysis/RowControlProbes.h"

namespace kelvora {
namespace {

using namespace RowControlProbes;

// An RGBA frame of one colour with rectangles painted on it.
struct Frame {
    std::int64_t width;
    std::int64_t height;
    std::vector<std::uint8_t> bytes;

    Frame(std::int64_t w, std::int64_t h, std::uint8_t grey = 255) : width(w), height(h), bytes(w * h * 4, grey) {}

    Frame& paint(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, std::uint8_t r, std::uint8_t g,
                 std::uint8_t b) {
        for (std::int64_t row = y; row < y + h; ++row)
            for (std::int64_t col = x; col < x + w; ++col) {
                std::uint8_t* p = &bytes[4 * (row * width + col)];
                p[0] = r;
                p[1] = g;
                p[2] = b;
            }
        return *this;
    }
    // `count` pixels of one row, changed in the red channel only.
    Frame& nudge(std::int64_t x, std::int64_t y, std::int64_t count, int delta) {
        for (std::int64_t i = 0; i < count; ++i) bytes[4 * (y * width + x + i)] -= delta;
        return *this;
    }
    RgbaFrame view() const { return {width, height, bytes}; }
};

TEST(RowControlProbesTest, TheBandSpansTheLabelsRowWithinTheImage) {
    const std::vector<std::tuple<ScreenRect, std::int64_t, RowBand>> cases{
        {{100, 980, 300, 40}, 2400, {950, 1050}},
        {{100, 997, 300, 6}, 2400, {988, 1012}},    // half at least 12
        {{100, 0, 300, 20}, 2400, {0, 35}},          // at the top edge
        {{100, 2390, 300, 20}, 2400, {2375, 2400}},  // at the bottom edge
        {{100, 3000, 300, 20}, 2400, {2985, 2986}},  // below the image: still one row
    };
    for (const auto& [label, height, band] : cases) EXPECT_EQ(rowBand(height, label), band) << label.y;
}

TEST(RowControlProbesTest, TheProfileMeasuresEachColumnAgainstTheBandsBackground) {
    Frame frame(200, 100);
    frame.paint(150, 40, 20, 20, 0, 0, 0);
    const auto profile = columnProfile(200, frame.bytes, {30, 70});
    ASSERT_EQ(profile.size(), 200u);
    EXPECT_EQ(profile[0], 0.0);
    EXPECT_EQ(profile[160], 127.5);  // ten of the twenty rows visited are black
    EXPECT_TRUE(columnProfile(200, frame.bytes, {30, 30}).empty());
    EXPECT_TRUE(columnProfile(0, frame.bytes, {30, 70}).empty());
    // Rows the buffer does not hold are not read.
    const std::vector<std::uint8_t> oneRow(frame.bytes.begin(), frame.bytes.begin() + 200 * 4);
    EXPECT_EQ(columnProfile(200, oneRow, {0, 40}), std::vector<double>(200, 0.0));
    EXPECT_EQ(columnProfile(200, oneRow, {50, 90}), std::vector<double>(200, 0.0));
}

TEST(RowControlProbesTest, InkRunsGiveOneProbeOrTwoInsideLongRuns) {
    const auto profile = [](std::int64_t length, std::vector<std::pair<std::int64_t, std::int64_t>> runs) {
        std::vector<double> p(length, 2.0);
        for (const auto& [start, end] : runs)
            for (std::int64_t x = start; x < end; ++x) p[x] = 10.0;
        return p;
    };
    EXPECT_EQ(inkProbes(profile(300, {{100, 120}}), 40), (std::vector<std::int64_t>{110}));
    EXPECT_EQ(inkProbes(profile(300, {{100, 200}}), 40), (std::vector<std::int64_t>{130, 170}));
    EXPECT_EQ(inkProbes(profile(300, {{10, 20}, {280, 300}}), 40), (std::vector<std::int64_t>{15, 290}));
    EXPECT_EQ(inkProbes(profile(300, {{100, 200}}), 0), (std::vector<std::int64_t>{150}));
    EXPECT_TRUE(inkProbes(profile(300, {}), 40).empty());
}

TEST(RowControlProbesTest, ProbePointsPreferTheControlSide) {
    const ScreenRect label{100, 980, 300, 40};
    // Right side: near 1000, 500; edge 1037; the label's middle 250; far 50; only four are kept.
    EXPECT_EQ(probePoints({1000, 500, 50}, 1080, true, 40, label), (std::vector<std::int64_t>{1000, 500, 1037, 250}));
    // 1037 lies 7 px from 1030: dropped.
    EXPECT_EQ(probePoints({1000, 500, 50, 1030}, 1080, true, 40, label),
              (std::vector<std::int64_t>{1030, 1000, 500, 250}));
    // Left side: near 50, 20 ascending; the edge 43 is within 20 of 50; far 1000 then 500.
    EXPECT_EQ(probePoints({1000, 500, 50, 20}, 1080, false, 40, label),
              (std::vector<std::int64_t>{20, 50, 250, 1000}));
    // Candidates over the label are dropped; x 0 is allowed, the width is not; a narrow band spaces by 8.
    EXPECT_EQ(probePoints({0, 200, 1080, 1075}, 1080, true, 10, label),
              (std::vector<std::int64_t>{1075, 1037, 250, 0}));
}

TEST(RowControlProbesTest, TheProbeWindowStaysInsideTheImage) {
    EXPECT_EQ(probeWindow(500, 60, 1080), (ProbeWindow{410, 590}));
    EXPECT_EQ(probeWindow(10, 60, 1080), (ProbeWindow{0, 100}));
    EXPECT_EQ(probeWindow(1050, 60, 1080), (ProbeWindow{960, 1080}));
    EXPECT_EQ(probeWindow(500, 0, 1080), (ProbeWindow{499, 501}));
    EXPECT_EQ(probeWindow(2000, 60, 1080), (ProbeWindow{1910, 1911}));
}

TEST(RowControlProbesTest, UpperMedianOfIntegers) {
    EXPECT_EQ(median({}), 0);
    EXPECT_EQ(median({3, 1, 2}), 2);
    EXPECT_EQ(median({4, 1, 3, 2}), 3);
}

TEST(RowControlProbesTest, JudgesWhatATapDidToTheRow) {
    const RowBand band{100, 160};
    const Frame before(1080, 400);
    struct Case {
        const char* name;
        Frame after;
        std::optional<std::int64_t> probeX;
        StripChange expected;
    };
    const auto changed = [](ScreenRect box, std::int64_t pixels, std::int64_t window, std::int64_t windowPixels,
                            ProbeWindow w) {
        return StripChange{StripChange::Changed{box}, pixels, 64800, window, windowPixels, w.windowStart, w.windowEnd};
    };
    const auto quiet = [](std::int64_t pixels, std::int64_t window, std::int64_t windowPixels, ProbeWindow w) {
        return StripChange{StripChange::NoChange{}, pixels, 64800, window, windowPixels, w.windowStart, w.windowEnd};
    };
    const std::vector<Case> cases{
        {"identical frames", before, 540, quiet(0, 0, 10800, {450, 630})},
        {"24 in every channel is no change", Frame(1080, 400, 231), std::nullopt, quiet(0, 0, 0, {0, 0})},
        {"a switch of 60 x 30 changes colour", Frame(1080, 400).paint(960, 115, 60, 30, 98, 0, 238), 990,
         changed({960, 115, 60, 30}, 1800, 1800, 10800, {900, 1080})},
        {"40 pixels in the window", Frame(1080, 400).nudge(500, 130, 40, 25), 540, quiet(40, 40, 10800, {450, 630})},
        {"48 pixels: 0.44 % of the window", Frame(1080, 400).nudge(500, 130, 48, 25), 540,
         quiet(48, 48, 10800, {450, 630})},
        {"60 pixels: 0.56 % of the window", Frame(1080, 400).nudge(500, 130, 60, 25), 540,
         changed({500, 130, 60, 1}, 60, 60, 10800, {450, 630})},
        {"60 pixels outside the window", Frame(1080, 400).nudge(100, 130, 60, 25), 540,
         quiet(60, 0, 10800, {450, 630})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pixelChangeFraction(before.view(), c.after.view(), band, c.probeX), c.expected);
    }
}

TEST(RowControlProbesTest, ANewScreenIsAScreenChangeEvenWhenTheBandChanged) {
    const Frame before(1080, 400);
    const Frame after = Frame(1080, 400, 0);
    const auto result = pixelChangeFraction(before.view(), after.view(), {100, 160}, std::nullopt);
    EXPECT_TRUE(result.screenChanged());
    EXPECT_EQ(result.changedPixels, 64800);
    // Outside the band every fourth row is sampled, 85 rows: two changed rows make 2 %, one does not.
    const Frame partly = Frame(1080, 400).paint(0, 300, 1080, 8, 0, 0, 0);
    EXPECT_TRUE(pixelChangeFraction(before.view(), partly.view(), {100, 160}, std::nullopt).screenChanged());
    const Frame less = Frame(1080, 400).paint(0, 300, 1080, 4, 0, 0, 0);
    EXPECT_TRUE(pixelChangeFraction(before.view(), less.view(), {100, 160}, std::nullopt).noChange());
}

TEST(RowControlProbesTest, FramesThatCannotBeComparedShowNoChange) {
    const Frame a(1080, 400), b(1080, 401), thin(0, 400);
    EXPECT_EQ(pixelChangeFraction(a.view(), b.view(), {100, 160}, 540), StripChange{});
    EXPECT_EQ(pixelChangeFraction(thin.view(), thin.view(), {100, 160}, 540), StripChange{});
    EXPECT_EQ(pixelChangeFraction(a.view(), a.view(), {100, 100}, 540), StripChange{});
    // A buffer shorter than its size claims is never read past its end.
    const RgbaFrame shortFrame{1080, 400, std::span<const std::uint8_t>(a.bytes).first(1080 * 4 * 10)};
    EXPECT_EQ(pixelChangeFraction(shortFrame, a.view(), {100, 160}, 540), StripChange{});
    // Bands at the image's edges.
    const Frame edge = Frame(1080, 400).paint(0, 0, 60, 10, 0, 0, 0).paint(1020, 390, 60, 10, 0, 0, 0);
    EXPECT_TRUE(pixelChangeFraction(a.view(), edge.view(), {0, 40}, 30).changed());
    const auto bottom = pixelChangeFraction(a.view(), edge.view(), {360, 400}, 1050);
    ASSERT_TRUE(bottom.changed());
    EXPECT_EQ(std::get<StripChange::Changed>(bottom.verdict).box, (ScreenRect{1020, 390, 60, 10}));
}

} // namespace
} // namespace kelvora
