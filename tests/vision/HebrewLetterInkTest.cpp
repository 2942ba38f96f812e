#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/InkBlocks.h"
#include "vision/text/HebrewLetterInk.h"
#include "vision/text/PixPtr.h"

namespace kelvora {
namespace {

// Letters 40 px tall from y = 20, strokes 5 px: a roof across the top, a right leg down from it.
std::vector<PixelRect> roofAndRightLeg(int x) { return {{x, 20, 30, 5}, {x + 25, 20, 5, 40}}; }

using testing::operator+;

TEST(HebrewLetterInkTest, TellsHeByItsFreeLeftLegFromHetAndQof) {
    const std::string het = "\u05D7", he = "\u05D4", qof = "\u05E7";
    struct Case {
        const char* name;
        std::vector<PixelRect> drawn;
        PixelRect read;  // the engine's box of the letter read as `readAs`
        std::string expected;
        std::string readAs = "\u05D7";
    };
    const std::vector<Case> cases = {
        {"a leg free of the roof", roofAndRightLeg(100) + std::vector<PixelRect>{{100, 38, 5, 22}}, {100, 20, 30, 40}, he},
        {"the box short of the free leg", roofAndRightLeg(100) + std::vector<PixelRect>{{100, 38, 5, 22}}, {104, 20, 26, 40}, he},
        {"a leg joined to the roof", roofAndRightLeg(100) + std::vector<PixelRect>{{100, 20, 5, 40}}, {100, 20, 30, 40}, het},
        // A het's faded hairline join leaves its leg apart just under the roof.
        {"a leg apart just under the roof", roofAndRightLeg(100) + std::vector<PixelRect>{{100, 29, 5, 31}}, {100, 20, 30, 40}, het},
        // Qof: its free leg hangs below the line.
        {"a leg hanging below the line", roofAndRightLeg(100) + std::vector<PixelRect>{{100, 38, 5, 36}}, {100, 20, 30, 40}, het},
        // The next letter to the left stands outside the roof.
        {"a joined leg beside a letter's stem", roofAndRightLeg(100) + std::vector<PixelRect>{{100, 20, 5, 40}, {80, 32, 5, 28}}, {100, 20, 30, 40},
         het},
        // Read as he, a leg hanging below the line is a qof's.
        {"a he's leg hanging below the line", roofAndRightLeg(100) + std::vector<PixelRect>{{100, 34, 5, 40}}, {100, 20, 30, 54}, qof, he},
        {"a he's leg on the line", roofAndRightLeg(100) + std::vector<PixelRect>{{100, 38, 5, 22}}, {100, 20, 30, 40}, he, he},
        // Read as het, one upright stem is a vav's, the box stretched over a geresh at the top.
        {"a lone stem", {{118, 20, 6, 40}, {102, 20, 5, 14}}, {100, 20, 30, 40}, "\u05D5"},
        {"two legs apart from the roof", {{100, 20, 30, 5}, {125, 27, 5, 33}, {100, 27, 5, 33}}, {100, 20, 30, 40}, het},
    };
    for (const auto& c : cases) {
        const PixPtr gray = testing::inkBlocks(200, 100, c.drawn);
        RecognizedWord w;
        w.symbols.push_back({c.readAs, c.read, 0.9f});
        w.symbols.push_back({"\u05F3", {70, 20, 5, 14}, 0.9f});
        w.box = c.read;
        w.rejoinText();
        std::vector<RecognizedWord> label{w};
        HebrewLetterInk::mend(label, gray.get());
        EXPECT_EQ(label[0].symbols[0].text, c.expected) << c.name;
        EXPECT_EQ(label[0].text, c.expected + "\u05F3") << c.name;
    }
}

} // namespace
} // namespace kelvora
