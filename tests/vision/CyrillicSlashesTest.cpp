#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/CyrillicSlashes.h"

namespace kelvora {
namespace {
namespace cyrillicSlashesTest {

// Shapes as blocks from their top left corner, on letters 20 px tall: a slash as a stair of
// steps rising right over 28 px, an upright stem, the same stem under a dot of its own, and a
// leaning stroke too short for a slash.
using Shape = std::vector<PixelRect>;
Shape stair(int height, int drop = 0) {
    Shape steps;
    for (int y = 0; y < height; y += 4) steps.push_back({(height - y) / 3, drop + y, 4, 5});
    return steps;
}
const Shape slash = stair(28);
const Shape stem = {{0, 8, 4, 20}};
const Shape dotted = {{0, 0, 4, 4}, {0, 8, 4, 20}};
const Shape tick = stair(12, 16);
const Shape letter = {{0, 8, 12, 20}};
// A small "р" whose bowl leans its ink to the upper right, as a box slipped onto it sees it.
const Shape er = {{0, 8, 4, 28}, {0, 8, 14, 4}, {10, 8, 4, 12}, {0, 16, 14, 4}};

// Three glyphs of one word, the middle one drawn as `middle` and read as `read`, the letters
// beside it read as `beside`.
std::string restored(const Shape& middle, const char* read, const char* beside) {
    const auto drawn = testing::shapedWord({{beside, &letter}, {read, &middle}, {"\u0445", &letter}}, 3);
    std::vector<RecognizedWord> label{drawn.word};
    auto gray = testing::inkBlocks(drawn.word.box.right() + 20, 60, drawn.blocks);
    CyrillicSlashes::restore(label, gray.get());
    return testing::labelText(label);
}

TEST(CyrillicSlashesTest, AnUprightLetterOnALeaningStrokeIsASlash) {
    struct Case {
        const char* name;
        const Shape* middle;
        const char* read;
        const char* beside;
        const char* expected;
    };
    const Case cases[] = {
        {"read as an i", &slash, "\u0456", "\u0434", "\u0434/\u0445"},
        {"read as an l", &slash, "l", "\u0434", "\u0434/\u0445"},
        {"a stem with its dot", &dotted, "\u0456", "\u0434", "\u0434\u0456\u0445"},
        {"a stem alone", &stem, "\u0456", "\u0434", "\u0434\u0456\u0445"},
        {"a short stroke", &tick, "\u0456", "\u0434", "\u0434\u0456\u0445"},
        {"between Latin letters", &slash, "l", "d", "dl\u0445"},
        {"on a bowled letter", &er, "\u0456", "\u0434", "\u0434\u0456\u0445"},
        {"read as a letter of another shape", &slash, "\u0442", "\u0434", "\u0434\u0442\u0445"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(restored(*c.middle, c.read, c.beside), c.expected);
    }
}

} // namespace cyrillicSlashesTest
} // namespace
} // namespace kelvora
