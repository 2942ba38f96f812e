#include <gtest/gtest.h>

#include <leptonica/allheaders.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vision/text/ControlShapes.h"
#include "vision/text/PixPtr.h"

namespace kelvora {
namespace {

using Painter = std::function<int(int x, int y)>;

PixPtr grayImage(int width, int height, const Painter& paint) {
    PixPtr pix(pixCreate(width, height, 8));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixSetPixel(pix.get(), x, y, static_cast<l_uint32>(paint(x, y)));
    return pix;
}

bool inDisc(int x, int y, double cx, double cy, double r) { return std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= r; }

// A pill `w` x `h` at (x0, y0) with semicircle ends.
bool inPill(int x, int y, int x0, int y0, int w, int h) {
    const double r = h / 2.0, cy = y0 + r;
    if (x >= x0 + r && x < x0 + w - r) return y >= y0 && y < y0 + h;
    return inDisc(x, y, x0 + r, cy, r) || inDisc(x, y, x0 + w - r, cy, r);
}

// A switch 100 x 60 at (50, 40) on `ground`: a pill of `track` with a knob 50 px across of
// `knob` at its right end (on) or left end (off).
Painter switchOn(int ground, int track, int knob, bool on) {
    return [=](int x, int y) {
        const double cx = on ? 50 + 100 - 30 : 50 + 30;
        if (inDisc(x, y, cx, 70, 25)) return knob;
        return inPill(x, y, 50, 40, 100, 60) ? track : ground;
    };
}

TEST(ControlShapesTest, FindsTheSwitchUnderAKnobOrAWholeSwitch) {
    struct Case {
        const char* name;
        Painter paint;
        PixelRect box;  // what the engine read as a glyph
        std::optional<PixelRect> expected;
    };
    const PixelRect pill{50, 40, 100, 60};
    const std::vector<Case> cases = {
        {"knob of a switch that is on", switchOn(255, 100, 255, true), {97, 47, 46, 46}, pill},
        {"knob of a switch that is off", switchOn(255, 210, 255, false), {57, 47, 46, 46}, pill},
        {"the whole switch", switchOn(255, 100, 255, true), {52, 42, 96, 56}, pill},
        {"dark theme", switchOn(30, 90, 240, true), {97, 47, 46, 46}, pill},
        // A filled disc on the page (a radio button's dot, an avatar) is in no pill.
        {"disc without a pill", [](int x, int y) { return inDisc(x, y, 100, 70, 25) ? 100 : 255; }, {75, 45, 50, 50},
         std::nullopt},
        // A letter O: its counter is round, but the ring around it is no pill.
        {"ring of a letter",
         [](int x, int y) { return inDisc(x, y, 100, 70, 18) ? 255 : inDisc(x, y, 100, 70, 25) ? 0 : 255; },
         {75, 45, 50, 50}, std::nullopt},
        // A zero on a pill-shaped badge: its counter is tall and narrow.
        {"zero on a badge",
         [](int x, int y) {
             const double dx = (x + 0.5 - 100) / 9, dy = (y + 0.5 - 70) / 18;
             const double ex = (x + 0.5 - 100) / 15, ey = (y + 0.5 - 70) / 24;
             if (dx * dx + dy * dy <= 1) return 220;
             if (ex * ex + ey * ey <= 1) return 255;
             return inPill(x, y, 50, 40, 100, 60) ? 220 : 255;
         },
         {85, 46, 30, 48}, std::nullopt},
        // A disc in a round button, not a pill.
        {"disc in a round button",
         [](int x, int y) { return inDisc(x, y, 100, 70, 25) ? 255 : inDisc(x, y, 100, 70, 30) ? 100 : 255; },
         {75, 45, 50, 50}, std::nullopt},
        {"blank", [](int, int) { return 255; }, {75, 45, 50, 50}, std::nullopt},
    };
    for (const auto& c : cases) {
        const PixPtr gray = grayImage(200, 140, c.paint);
        const auto found = ControlShapes::switchAt(gray.get(), c.box);
        ASSERT_EQ(found.has_value(), c.expected.has_value()) << c.name;
        if (!found) continue;
        EXPECT_NEAR(found->x, c.expected->x, 2) << c.name;
        EXPECT_NEAR(found->y, c.expected->y, 2) << c.name;
        EXPECT_NEAR(found->width, c.expected->width, 3) << c.name;
        EXPECT_NEAR(found->height, c.expected->height, 3) << c.name;
    }
}

TEST(ControlShapesTest, NeedsAGrayImage) {
    EXPECT_FALSE(ControlShapes::switchAt(nullptr, {0, 0, 10, 10}));
    const PixPtr color(pixCreate(50, 50, 32));
    EXPECT_FALSE(ControlShapes::switchAt(color.get(), {10, 10, 20, 20}));
}

// A 100 x 100 screenshot of `background` with the pixels `ink` picks, relative to the shape's
// 48 x 48 box at (20, 30), in `colour`.
PixPtr screen(const std::function<bool(int, int)>& ink, int background = 250, int colour = 120) {
    return grayImage(100, 100, [&](int x, int y) {
        const int u = x - 20, v = y - 30;
        return u >= 0 && u < 48 && v >= 0 && v < 48 && ink(u, v) ? colour : background;
    });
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
