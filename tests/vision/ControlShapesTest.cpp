#include <gtest/gtest.h>

#include <leptonica/allheaders.h>

#include <cmath>
#include <functional>

#include "vision/text/ControlShapes.h"
#include "vision/text/PixPtr.h"

namespace kelvora {
namespace {

// A 100 x 100 screenshot of `background` with the pixels `ink` picks, relative to the shape's
// 48 x 48 box at (20, 30), in `colour`.
PixPtr screen(const std::function<bool(int, int)>& ink, int background = 250, int colour = 120) {
    PixPtr pix(pixCreate(100, 100, 8));
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const int u = x - 20, v = y - 30;
            const bool on = u >= 0 && u < 48 && v >= 0 && v < 48 && ink(u, v);
            pixSetPixel(pix.get(), x, y, static_cast<l_uint32>(on ? colour : background));
        }
    return pix;
}

bool outline(int u, int v, int stroke, int radius) {
    const int cx = std::clamp(u, radius, 47 - radius), cy = std::clamp(v, radius, 47 - radius);
    const double d = std::hypot(u - cx, v - cy);
    if (d > radius) return false;
    // Inside the rounded rectangle and within `stroke` of its edge.
    return u < stroke || v < stroke || u > 47 - stroke || v > 47 - stroke || (d > 0 && d > radius - stroke);
}

TEST(ControlShapesTest, TellsAnEmptyCheckBoxFromGlyphsAndOtherControls) {
    const PixelRect box{20, 30, 48, 48};
    struct Case {
        const char* what;
        std::function<bool(int, int)> ink;
        int background, colour;
        bool expected;
    };
    const Case cases[] = {
        {"rounded outline", [](int u, int v) { return outline(u, v, 3, 6); }, 250, 120, true},
        {"square outline on a dark screen", [](int u, int v) { return outline(u, v, 4, 0); }, 20, 200, true},
        {"ring", [](int u, int v) { const double d = std::hypot(u - 23.5, v - 23.5); return d <= 24 && d >= 20; }, 250, 120,
         false},
        {"filled square", [](int, int) { return true; }, 250, 120, false},
        {"ticked box", [](int u, int v) { return outline(u, v, 3, 6) || std::abs(u - v) < 3; }, 250, 120, false},
        {"L", [](int u, int v) { return u < 6 || v > 41; }, 250, 120, false},
        {"open on one side", [](int u, int v) { return outline(u, v, 3, 6) && !(u > 40 && v > 12 && v < 36); }, 250,
         120, false},
    };
    for (const auto& c : cases) {
        const auto pix = screen(c.ink, c.background, c.colour);
        EXPECT_EQ(ControlShapes::isEmptyCheckBox(pix.get(), box), c.expected) << c.what;
    }
    // Too small, too wide, off the screen.
    const auto pix = screen([](int u, int v) { return outline(u, v, 3, 6); });
    EXPECT_FALSE(ControlShapes::isEmptyCheckBox(pix.get(), {20, 30, 10, 10}));
    EXPECT_FALSE(ControlShapes::isEmptyCheckBox(pix.get(), {20, 30, 80, 48}));
    EXPECT_FALSE(ControlShapes::isEmptyCheckBox(pix.get(), {70, 70, 48, 48}));
    EXPECT_FALSE(ControlShapes::isEmptyCheckBox(nullptr, box));
}

} // namespace
} // namespace kelvora
