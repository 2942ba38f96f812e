#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/SevenStems.h"

namespace kelvora {
namespace {
namespace sevenStemsTest {

using testing::operator+;

// Shapes as blocks from their top left corner, on figures 30 px tall: a seven (a bar over a
// stem stepping down left), a slash (steps rising right, no bar), a five (a bar, a stem and a
// bowl closing at the foot) and a plain upright figure.
using Shape = std::vector<PixelRect>;
Shape steps(int top, int height, int width) {
    Shape s;
    for (int y = top; y < height; y += 3) s.push_back({(height - y) * (width - 4) / height, y, 4, 4});
    return s;
}
const Shape seven = Shape{{0, 0, 18, 4}} + steps(3, 30, 18);
const Shape slash = steps(0, 30, 14);
const Shape five = {{0, 0, 18, 4}, {0, 0, 4, 14}, {0, 12, 18, 4}, {14, 12, 4, 18}, {0, 26, 18, 4}};
const Shape figure = {{0, 0, 16, 30}};
const Shape dash = {{0, 14, 14, 3}};

struct Glyph {
    const char* read;
    const Shape* shape;
};

// A word of `glyphs` set 4 px apart; with `twice` (a place, or -1), a slash read again after the
// glyph there, on the same ink, its box over the right half of it; with `beforeDashesOnly`, as
// on a Latin line.
std::string mended(const std::vector<Glyph>& glyphs, int twice, bool beforeDashesOnly = false) {
    std::vector<std::pair<std::string, const std::vector<PixelRect>*>> shaped;
    for (const auto& g : glyphs) shaped.emplace_back(g.read, g.shape);
    auto drawn = testing::shapedWord(shaped, 4);
    if (twice >= 0) {
        auto& symbols = drawn.word.symbols;
        PixelRect half = symbols[static_cast<std::size_t>(twice)].box;
        half.x += half.width / 2, half.width -= half.width / 2;
        symbols.insert(symbols.begin() + twice + 1, RecognizedSymbol("/", half, 0.6f));
        drawn.word.rejoinText();
    }
    std::vector<RecognizedWord> label{drawn.word};
    auto gray = testing::inkBlocks(drawn.word.box.right() + 20, 60, drawn.blocks);
    SevenStems::mend(label, gray.get(), beforeDashesOnly);
    return testing::labelText(label);
}

TEST(SevenStemsTest, ASlashOnASevensInkIsTheSeven) {
    struct Case {
        const char* name;
        std::vector<Glyph> glyphs;
        int twice;
        const char* expected;
        bool beforeDashesOnly = false;
    };
    const Case cases[] = {
        {"the stem alone", {{"4", &figure}, {"/", &seven}, {"5", &five}}, -1, "475"},
        {"the stem after its seven", {{"5", &five}, {"7", &seven}, {"5", &five}}, 1, "575"},
        {"the stem, its seven read on the next ink", {{"5", &five}, {"/", &seven}, {"7", &figure}}, -1, "57"},
        {"the stem before a seven of its own", {{"/", &seven}, {"7", &seven}}, -1, "77"},
        {"a slash of its own", {{"1", &figure}, {"/", &slash}, {"2", &figure}}, -1, "1/2"},
        {"a slash after a seven", {{"7", &seven}, {"/", &slash}, {"8", &figure}}, -1, "7/8"},
        {"a slash read on a five", {{"4", &figure}, {"/", &five}, {"2", &figure}}, -1, "4/2"},
        {"between letters", {{"a", &figure}, {"/", &seven}, {"b", &figure}}, -1, "a/b"},
        {"the stem before a range's dash", {{"/", &seven}, {"-", &dash}, {"8", &figure}}, -1, "7-8"},
        {"a slash before a dash", {{"/", &slash}, {"-", &dash}, {"8", &figure}}, -1, "/-8"},
        {"Latin, the stem before a range's dash", {{"/", &seven}, {"-", &dash}, {"8", &figure}}, -1, "7-8", true},
        {"Latin, the stem between figures", {{"4", &figure}, {"/", &seven}, {"5", &five}}, -1, "4/5", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mended(c.glyphs, c.twice, c.beforeDashesOnly), c.expected);
    }
}

} // namespace sevenStemsTest
} // namespace
} // namespace kelvora
