#include <gtest/gtest.h>

#include <cmath>

#include "testing/VisionFixtures.h"
#include "vision/text/ScreenTextFinder.h"

namespace kelvora {
namespace {

using testing::paintedImage;

constexpr std::uint32_t blue = 0x1a237e, white = 0xffffff, black = 0x000000, grey = 0x808080;

PixelColor opaque(std::uint32_t rgb) {
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb), 255};
}

// A 30 x 30 screen whose 10 x 10 block at (10, 10) has its first three rows in `ink`.
ScreenImage textOn(std::uint32_t ground, std::uint32_t ink) {
    return paintedImage(30, 30, [=](int x, int y) { return x >= 10 && x < 20 && y >= 10 && y < 13 ? ink : ground; });
}

TEST(PixelColorSamplerTest, SplitsTheBlockAtItsMedianLuminance) {
    struct Case {
        const char* name;
        ScreenImage image;
        ScreenRect block;
        std::optional<PixelColor> text;
        std::optional<PixelColor> background;
    };
    const std::vector<Case> cases = {
        {"white text on dark blue", textOn(blue, white), {10, 10, 10, 10}, opaque(white), opaque(blue)},
        // The median is white, so every pixel is dark and there is no bright class to be text;
        // the background box (30 black, 370 white) is all dark too.
        {"black text on white", textOn(white, black), {10, 10, 10, 10}, std::nullopt, PixelColor{235, 235, 235, 255}},
        {"a uniform grey block", paintedImage(30, 30, [](int, int) { return grey; }), {10, 10, 10, 10}, std::nullopt,
         opaque(grey)},
        // Luminances 10, 20, 30, 40: the median is 30, the text the one brighter pixel, the
        // background (the whole image here) the three darker ones.
        {"four luminances", paintedImage(4, 1, [](int x, int) { return 0x0a0a0au * static_cast<std::uint32_t>(x + 1); }),
         {0, 0, 4, 1}, PixelColor{40, 40, 40, 255}, PixelColor{20, 20, 20, 255}},
        // A block 0.6 px wide has no pixel of its own; its widened box is 1 px wide.
        {"a block narrower than a pixel", textOn(blue, white), {10.2, 10, 0.6, 10}, std::nullopt, opaque(blue)},
        {"a block outside the screen", textOn(blue, white), {40, 40, 10, 10}, std::nullopt, std::nullopt},
        {"a block with no size", textOn(blue, white), {10, 10, 0, 0}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScreenTextFinder::textColor(c.image, c.block), c.text);
        EXPECT_EQ(ScreenTextFinder::backgroundColor(c.image, c.block), c.background);
    }
}

TEST(PixelColorSamplerTest, SamplesTheIntegerPartOfTheRectangleClippedToTheImage) {
    const auto image = paintedImage(40, 20, [](int x, int) { return x == 0 ? 0xff0000u : white; });
    using Pixel = ScreenTextFinder::RawPixel;
    const Pixel red{255, 0, 0}, paper{255, 255, 255};

    // x = -5.7: the integer part -5 is raised to 0 and the width is not reduced.
    const auto left = ScreenTextFinder::samplePixels(image, {-5.7, 0, 10, 2});
    ASSERT_TRUE(left);
    ASSERT_EQ(left->size(), 20u);
    EXPECT_EQ((*left)[0], red);
    EXPECT_EQ((*left)[9], paper);
    EXPECT_EQ((*left)[10], red);

    EXPECT_FALSE(ScreenTextFinder::samplePixels(image, {10, 10, 0.6, 5}));
    EXPECT_FALSE(ScreenTextFinder::samplePixels(image, {10, 10, 5, -3}));
    EXPECT_FALSE(ScreenTextFinder::samplePixels(image, {std::nan(""), 0, 5, 5}));
    EXPECT_EQ(ScreenTextFinder::samplePixels(image, {0.9, 0.9, 1.9, 1.9})->size(), 1u);  // (0, 0, 1, 1)

    // A block at the right edge: its widened background box (x 25, 20 wide) keeps 15 columns.
    EXPECT_EQ(ScreenTextFinder::samplePixels(image, {25, 0, 20, 10})->size(), 150u);
    EXPECT_EQ(ScreenTextFinder::backgroundColor(image, {30, 5, 10, 10}), opaque(white));
    EXPECT_EQ(ScreenTextFinder::samplePixels(image, {39, 19, 20, 20})->size(), 1u);
}

} // namespace
} // namespace kelvora
