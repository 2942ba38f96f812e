#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

#include "vision/text/LineBandInk.h"

namespace kelvora {
namespace {

// A histogram of `count` pixels at each grey listed.
std::array<long, 256> greys(const std::vector<std::pair<int, long>>& counts) {
    std::array<long, 256> hist{};
    for (const auto& [grey, count] : counts) hist[static_cast<std::size_t>(grey)] += count;
    return hist;
}

TEST(LineBandInkTest, TellsTheInkByTheGlyphsWhereTheBandTakesInAnotherGround) {
    const int orange = 140, white = 250, card = 45, black = 20, paper = 235;
    struct Case {
        const char* name;
        std::array<long, 256> band, glyphs;
        int ground;
        bool dark;
        int grey;
    };
    const std::vector<Case> cases = {
        // White letters on an orange key whose band reaches into the dark card above it.
        {"a key in a card", greys({{orange, 2000}, {white, 300}, {card, 900}}), greys({{orange, 700}, {white, 300}}),
         orange, false, white},
        {"dark letters on paper", greys({{paper, 2000}, {black, 400}}), greys({{paper, 600}, {black, 400}}), paper,
         true, black},
        {"light letters on a dark row", greys({{card, 2000}, {white, 400}}), greys({{card, 600}, {white, 400}}), card,
         false, white},
        // Without glyph boxes the band alone tells, as it does on every line not read by its band.
        {"no glyph boxes", greys({{orange, 2000}, {white, 300}, {card, 900}}), {}, orange, true, card},
    };
    for (const auto& c : cases) {
        const LineBandInk::Ink ink = LineBandInk::of(c.band, c.glyphs, c.ground);
        EXPECT_EQ(ink.dark, c.dark) << c.name;
        EXPECT_EQ(ink.grey, c.grey) << c.name;
    }
}

TEST(LineBandInkTest, NothingInTheBandTellsNoGrey) {
    EXPECT_EQ(LineBandInk::of({}, {}, 128).grey, -1);
}

}  // namespace
}  // namespace kelvora
