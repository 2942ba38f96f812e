#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "testing/VisionFixtures.h"
#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/PixPtr.h"
#include "vision/text/ThaiBahtSign.h"

namespace kelvora {
namespace {

const std::string baht = "\u0E3F";

// Figures 32 px tall from y = 40; the glyph before them a solid bowl 20 px wide, and a stem
// 3 px wide at its middle reaching `above` and `below` past it.
const PixelRect bowl{10, 42, 20, 29}, two{36, 40, 20, 32}, four{60, 40, 20, 32};

std::vector<PixelRect> signInk(int above, int below) {
    std::vector<PixelRect> ink{bowl, two, four};
    if (above > 0) ink.push_back({18, bowl.y - above, 3, above});
    if (below > 0) ink.push_back({18, bowl.bottom(), 3, below});
    return ink;
}

TEST(ThaiBahtSignTest, ReadsTheSignWhereAStemCrossesTheEightAtBothEnds) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, PixelRect>> read;
        std::vector<PixelRect> ink;
        std::string expected;
        bool boxesReachUp = false;  // the engine's boxes of the glyphs reach off the word into the line above
    };
    const PixelRect sign{10, 36, 20, 40};
    const std::vector<Case> cases = {
        {"the stem out at both ends", {{"8", sign}, {"2", two}, {"4", four}}, signInk(4, 5), baht + "24"},
        {"after a minus", {{"-", {0, 55, 6, 3}}, {"8", sign}, {"2", two}, {"4", four}}, [] {
             auto ink = signInk(4, 5);
             ink.push_back({0, 55, 6, 3});
             return ink;
         }(), "-" + baht + "24"},
        // The engine split the sign's ink into two glyphs.
        {"read as two glyphs", {{"@", {10, 36, 9, 40}}, {"8", {19, 36, 11, 40}}, {"2", two}, {"4", four}}, signInk(4, 5),
         baht + "24"},
        // An 8's top and bottom are round: one narrow row each, not a stem.
        {"a real eight", {{"8", sign}, {"2", two}, {"4", four}}, signInk(1, 1), "824"},
        {"a stem above alone", {{"8", sign}, {"2", two}, {"4", four}}, signInk(6, 0), "824"},
        // Inside a number an 8 is a figure, whatever its ink.
        {"not opening the amount", {{"2", two}, {"8", {60, 36, 20, 40}}}, {two, {60, 42, 20, 29}, {68, 36, 3, 6}, {68, 71, 3, 5}},
         "28"},
        {"no figure after it", {{"8", sign}}, signInk(4, 5), "8"},
        {"the boxes reaching into the line above", {{"8", sign}, {"2", two}, {"4", four}}, signInk(4, 5), baht + "24", true},
    };
    for (const auto& c : cases) {
        const PixPtr gray = testing::inkBlocks(120, 110, c.ink);
        std::vector<RecognizedWord> label{testing::engineWord(c.read, 0.9f)};
        if (c.boxesReachUp)
            for (auto& s : label[0].symbols) s.box = s.box.united({s.box.x, 0, s.box.width, 1});
        ThaiBahtSign::restore(label, gray.get());
        EXPECT_EQ(label[0].text, c.expected) << c.name;
    }
}

TEST(ThaiBahtSignTest, DropsAScrapOfTheSignReadBetweenAMinusAndIt) {
    // "−฿24": a minus bar, the sign's piece, two figures; what was read between bar and sign.
    const PixelRect bar{0, 54, 8, 4}, sign{10, 36, 20, 40}, scrap{8, 36, 8, 40};
    struct Case {
        const char* name;
        std::vector<PixelRect> more;  // ink besides the bar's, the sign's and the figures'
        std::vector<RecognizedWord> label;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"in the amount's word", {}, {testing::engineWord({{"-", bar}, {"@", scrap}, {baht, sign}, {"2", two}, {"4", four}})}, "-" + baht + "24"},
        {"a word of its own", {}, {testing::engineWord({{"\u2014", bar}}), testing::engineWord({{"\u0E52", {6, 30, 12, 52}}}),
                                   testing::engineWord({{baht, sign}, {"2", two}, {"4", four}})},
         "\u2014 " + baht + "24"},
        // A glyph of its own between them, or no minus before it, stays.
        {"a glyph of its own", {{9, 50, 4, 4}}, {testing::engineWord({{"-", bar}, {"@", scrap}, {baht, sign}, {"2", two}})}, "-@" + baht + "2"},
        {"no minus", {}, {testing::engineWord({{"a", {0, 40, 8, 32}}, {"@", scrap}, {baht, sign}, {"2", two}})}, "a@" + baht + "2"},
        {"off the sign's ink", {}, {testing::engineWord({{"-", bar}, {"@", {8, 36, 2, 40}}, {baht, {12, 36, 18, 40}}, {"2", two}})},
         "-@" + baht + "2"},
    };
    for (auto c : cases) {
        std::vector<PixelRect> glyphs{bar, sign, two, four};
        glyphs.insert(glyphs.end(), c.more.begin(), c.more.end());
        ThaiBahtSign::dropScrapsBeforeSign(c.label, glyphs);
        EXPECT_EQ(testing::labelText(c.label), c.expected) << c.name;
    }
}

} // namespace
} // namespace kelvora
