#include <gtest/gtest.h>

#include <leptonica/allheaders.h>

#include "vision/text/Luminance.h"

namespace kelvora {
namespace {

// Every colour there is, a blue value per image of all red and green pairs, against Leptonica's
// own conversion: the recognizer's readings rest on the very same grey values.
TEST(LuminanceTest, GivesLeptonicasValueForEveryColour) {
    PixPtr rgb(pixCreate(256, 256, 32));
    ASSERT_TRUE(rgb);
    for (int blue = 0; blue < 256; ++blue) {
        for (int red = 0; red < 256; ++red)
            for (int green = 0; green < 256; ++green) {
                l_uint32 pixel = 0;
                composeRGBPixel(red, green, blue, &pixel);
                pixSetPixel(rgb.get(), green, red, pixel);
            }
        PixPtr ours = luminanceOf(rgb.get());
        PixPtr theirs(pixConvertRGBToLuminance(rgb.get()));
        ASSERT_TRUE(ours && theirs);
        l_int32 same = 0;
        pixEqual(ours.get(), theirs.get(), &same);
        ASSERT_TRUE(same) << "blue " << blue;
    }
}

// Widths that end inside a word of grey bytes; no grey image from what holds no colour pixels.
TEST(LuminanceTest, KeepsValuesAtAnyWidthAndRefusesOtherDepths) {
    for (const int width : {1, 3, 5, 1081}) {
        PixPtr rgb(pixCreate(width, 3, 32));
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < 3; ++y) pixSetPixel(rgb.get(), x, y, static_cast<l_uint32>(x * 2654435761u) & 0xffffff00u);
        PixPtr ours = luminanceOf(rgb.get());
        PixPtr theirs(pixConvertRGBToLuminance(rgb.get()));
        ASSERT_TRUE(ours);
        EXPECT_EQ(pixGetDepth(ours.get()), 8);
        l_int32 same = 0;
        pixEqual(ours.get(), theirs.get(), &same);
        EXPECT_TRUE(same) << "width " << width;
    }
    PixPtr gray(pixCreate(7, 2, 8));
    EXPECT_FALSE(luminanceOf(gray.get()));
    EXPECT_FALSE(luminanceOf(nullptr));
}

} // namespace
} // namespace kelvora
