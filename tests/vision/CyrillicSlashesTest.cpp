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
Shape stair(int height) {
    Shape steps;
    for (int y = 0; y < height; y += 4) steps.push_back({(height - y) / 3, y, 4, 5});
    return steps;
}
const Shape slash = stair(28);
const Shape stem = {{0, 8, 4, 20}};
const Shape dotted = {{0, 0, 4, 4}, {0, 8, 4, 20}};
const Shape tick = stair(12);
const Shape letter = {{0, 8, 12, 20}};
// A small "р" whose bowl leans its ink to the upper right, as a box slipped onto it sees it.
const Shape er = {{0, 8, 4, 28}, {0, 8, 14, 4}, {10, 8, 4, 12}, {0, 16, 14, 4}};

// Three glyphs of one word, the middle one drawn as `middle` and read as `read`, the letters
// beside it read as `beside`.
std::string restored(const Shape& middle, const char* read, const char* beside = "\u0434") {
    std::vector<PixelRect> blocks;
    RecognizedWord w;
    int x = 10;
    for (const auto& [shape, text] : {std::pair{&letter, beside}, {&middle, read}, {&letter, "\u0445"}}) {
        PixelRect box;
        for (PixelRect b : *shape) {
            b.x += x, b.y += 10 + (shape == &tick ? 16 : 0);
            blocks.push_back(b);
            box = box.united(b);
        }
        w.symbols.push_back({text, box, 0.9f});
        x = box.right() + 3;
    }
    w.fitToSymbols();
    std::vector<RecognizedWord> label{w};
    auto gray = testing::inkBlocks(x + 20, 60, blocks);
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
