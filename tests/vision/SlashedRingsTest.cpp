#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/PixPtr.h"
#include "vision/text/SlashedRings.h"

namespace kelvora {
namespace {
namespace slashedRingsTest {

// Glyphs 30 px tall from y = 10, the engine's symbol boxes' rows, drawn as blocks of ink.
using Marks = std::vector<PixelRect>;

Marks frame(int x, int y, int width, int height) {
    return {{x, y, width, 4}, {x, y + height - 4, width, 4}, {x, y, 4, height}, {x + width - 4, y, 4, height}};
}
// A stroke 3 px wide from the lower left of a ring 28 px wide at `x` to past its upper right.
Marks slash(int x) {
    Marks m;
    for (int y = 8; y <= 41; ++y) m.push_back({x + 26 - (y - 8) * 30 / 33, y, 3, 1});
    return m;
}
// A stroke 3 px wide from the lower left to the upper right corner of a ring `width` px wide at
// `x`, steep enough to meet its sides near the middle band's ends.
Marks steepSlash(int x, int width) {
    Marks m;
    for (int y = 10; y < 40; ++y) m.push_back({x + (39 - y) * (width - 3) / 29, y, 3, 1});
    return m;
}
Marks joined(std::vector<Marks> parts) {
    Marks all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}
// The word after the sign: a capital's stem at x = 50, then three letters.
Marks word() { return {{50, 10, 4, 30}, {70, 20, 10, 20}, {86, 10, 4, 30}, {96, 20, 10, 20}}; }

std::string textOf(const std::vector<RecognizedWord>& label) {
    std::string s;
    for (const auto& w : label) s += (s.empty() ? "" : " ") + w.text;
    return s;
}

struct Case {
    const char* name;
    Marks drawn;
    bool signRead;  // the engine read "@" on the glyph before the word
    std::string expected;
};

TEST(SlashedRingsTest, ARingStruckThroughRisingRightOpensTheLabel) {
    const std::vector<Case> cases = {
        {"unread sign", joined({frame(10, 10, 28, 30), slash(10), word()}), false, "Ø Puls"},
        {"sign read as @", joined({frame(10, 10, 28, 30), slash(10), word()}), true, "Ø Puls"},
        {"narrow ring the slash meets near its middle's ends", joined({frame(10, 10, 20, 30), steepSlash(10, 20), word()}), true,
         "Ø Puls"},
        {"plain ring", joined({frame(10, 10, 28, 30), word()}), true, "@ Puls"},
        {"bar across the middle", joined({frame(10, 10, 28, 30), {{10, 23, 28, 4}}, word()}), true, "@ Puls"},
        {"upright stroke", joined({frame(10, 10, 28, 30), {{20, 8, 4, 34}}, word()}), true, "@ Puls"},
        {"small rings of a percent sign", joined({frame(10, 10, 10, 12), frame(24, 28, 10, 12), slash(10), word()}), true,
         "@ Puls"},
        {"no ring before the word", word(), false, "Puls"},
    };
    for (const auto& c : cases) {
        const PixPtr pix = testing::inkBlocks(140, 50, c.drawn);
        std::vector<RecognizedWord> label;
        if (c.signRead) label.push_back(testing::engineWord({{"@", 10, 24}}));
        label.push_back(testing::engineWord({{"P", 50, 14}, {"u", 68, 14}, {"l", 84, 8}, {"s", 94, 14}}));
        SlashedRings::restore(label, pix.get());
        EXPECT_EQ(textOf(label), c.expected) << c.name;
    }
}

TEST(SlashedRingsTest, ARingFarBeforeTheWordIsLeftOut) {
    // The ring ends at x = 40, further from the word than a capital is tall.
    Marks far = word();
    for (auto& m : far) m.x += 25;
    const PixPtr pix = testing::inkBlocks(160, 50, joined({frame(10, 10, 28, 30), slash(10), far}));
    std::vector<RecognizedWord> label{testing::engineWord({{"P", 75, 14}, {"u", 93, 14}, {"l", 109, 8}, {"s", 119, 14}})};
    SlashedRings::restore(label, pix.get());
    EXPECT_EQ(textOf(label), "Puls");
}

} // namespace slashedRingsTest
} // namespace
} // namespace kelvora
