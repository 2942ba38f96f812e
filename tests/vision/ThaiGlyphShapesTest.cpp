#include <gtest/gtest.h>

#include <leptonica/allheaders.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vision/text/PixPtr.h"
#include "vision/text/ThaiGlyphShapes.h"

namespace kelvora {
namespace {

// Loopless Thai at 40 px, as drawn on a sign-in screen ('#' ink).
const std::vector<std::string> choJan = {
    "....########.......", ".##############....", "################...", "######...########..",
    "##..........######.", "..............####.", "..............#####", "...............####",
    "...............####", "...............####", "...............####", "...............####",
    ".########......#####", ".########.......####", ".########......#####", ".....####......#####",
    ".....####......####.", ".....####......####.", ".....####......####.", ".....####.....#####.",
    ".....####.....####..", ".....####....#####..", ".....####.#######...", ".....###########....",
    ".....##########.....", ".....#######........",
};
const std::vector<std::string> oAng = {
    ".....########.......", ".##############.....", ".################...", ".######...########..",
    ".##..........#####..", "..............#####.", "...............####.", "...............#####",
    "................####", "................####", "................####", "##########......####",
    "##########......####", "##########......####", "####............####", "####............####",
    "####............####", "####............####", "####............####", "####...........#####",
    ".####..........####.", ".#####........#####.", "..######...#######..", "..###############...",
    "....############....", "......#######.......",
};

std::vector<std::vector<bool>> inkOf(const std::vector<std::string>& art) {
    std::size_t width = 0;
    for (const auto& row : art) width = std::max(width, row.size());
    std::vector<std::vector<bool>> ink;
    for (const auto& row : art) {
        ink.emplace_back(width, false);
        for (std::size_t x = 0; x < row.size(); ++x) ink.back()[x] = row[x] == '#';
    }
    return ink;
}

TEST(ThaiGlyphShapesTest, TellsAnOpenLowerLeftFromAClosedBowl) {
    EXPECT_TRUE(ThaiGlyphShapes::openAtTheLowerLeft(inkOf(choJan)));
    EXPECT_FALSE(ThaiGlyphShapes::openAtTheLowerLeft(inkOf(oAng)));
    EXPECT_FALSE(ThaiGlyphShapes::openAtTheLowerLeft({}));
    EXPECT_FALSE(ThaiGlyphShapes::openAtTheLowerLeft(inkOf({"##", "##"})));
}

// The glyph drawn light on dark at (20, 10) of a 60 x 50 screenshot.
PixPtr screenWith(const std::vector<std::string>& art) {
    PixPtr pix(pixCreate(60, 50, 8));
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 60; ++x) {
            const int gx = x - 20, gy = y - 10;
            const bool ink = gy >= 0 && gy < static_cast<int>(art.size()) && gx >= 0 &&
                             gx < static_cast<int>(art[static_cast<std::size_t>(gy)].size()) &&
                             art[static_cast<std::size_t>(gy)][static_cast<std::size_t>(gx)] == '#';
            pixSetPixel(pix.get(), x, y, ink ? 235 : 30);
        }
    return pix;
}

RecognizedWord readAs(const std::string& letter, const std::string& alternative, float share) {
    RecognizedWord w;
    w.symbols.push_back({letter, {19, 9, 22, 28}, 0.95f});
    w.symbols.back().alternative = alternative;
    w.symbols.back().alternativeShare = share;
    w.symbols.push_back({"\u0E14", {44, 9, 10, 28}, 0.95f});
    w.rejoinText();
    return w;
}

TEST(ThaiGlyphShapesTest, TakesTheLetterTheInkShowsWhereTheEngineDoubts) {
    const std::string jo = "\u0E08", o = "\u0E2D", d = "\u0E14";
    struct Case {
        const char* name;
        const std::vector<std::string>& drawn;
        std::string read, alternative;
        float share;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"cho jan read as o ang", choJan, o, jo, 0.8f, jo + d},
        {"o ang read as cho jan", oAng, jo, o, 0.7f, o + d},
        {"o ang stays", oAng, o, jo, 0.8f, o + d},
        // The engine sure of its reading: the ink is not asked.
        {"no doubt", choJan, o, jo, 0.2f, o + d},
        {"another alternative", choJan, o, "\u0E16", 0.9f, o + d},
    };
    for (const auto& c : cases) {
        const PixPtr gray = screenWith(c.drawn);
        std::vector<RecognizedWord> label{readAs(c.read, c.alternative, c.share)};
        ThaiGlyphShapes::mendByInk(label, gray.get());
        EXPECT_EQ(label[0].text, c.expected) << c.name;
    }
}

} // namespace
} // namespace kelvora
