#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/CyrillicDescenderCapitals.h"

namespace kelvora {
namespace {
namespace cyrillicDescenderCapitalsTest {

// Glyphs as the boxes of their ink on a line whose baseline is row 40 and x-height 14 rows.
const PixelRect capital = {0, 20, 12, 20};     // cap height, on the baseline
const PixelRect descender = {0, 26, 12, 20};   // x-height, hanging 6 rows below it
const PixelRect xHeight = {0, 26, 12, 14};
const PixelRect raised = {0, 14, 12, 20};      // as tall as a capital, off the baseline

struct Glyph {
    const char* read;
    const PixelRect* ink;
};

// One word of glyphs set side by side, each read as one symbol over its own ink.
std::string mended(const std::vector<Glyph>& glyphs) {
    RecognizedWord w;
    std::vector<PixelRect> marks;
    int x = 10;
    for (const auto& g : glyphs) {
        PixelRect box = *g.ink;
        box.x += x;
        marks.push_back(box);
        w.symbols.push_back({g.read, box, 0.9f});
        x = box.right() + 3;
    }
    w.fitToSymbols();
    std::vector<RecognizedWord> label{w};
    CyrillicDescenderCapitals::mend(label, marks, nullptr);
    return testing::labelText(label);
}

TEST(CyrillicDescenderCapitalsTest, ASmallDescenderLetterStandingOnTheBaselineIsItsCapital) {
    struct Case {
        const char* name;
        std::vector<Glyph> glyphs;
        const char* expected;
    };
    const Case cases[] = {
        {"an er", {{"\u0440", &capital}, {"\u044F", &xHeight}, {"\u043D", &xHeight}, {"\u043E", &xHeight}}, "\u0420\u044F\u043D\u043E"},
        {"a u", {{"\u0443", &capital}, {"\u0440", &descender}, {"\u043E", &xHeight}, {"\u043A", &xHeight}, {"\u0438", &xHeight}},
         "\u0423\u0440\u043E\u043A\u0438"},
        {"hanging below it", {{"\u0440", &descender}, {"\u044F", &xHeight}, {"\u043D", &xHeight}, {"\u043E", &xHeight}},
         "\u0440\u044F\u043D\u043E"},
        {"off the baseline", {{"\u0440", &raised}, {"\u044F", &xHeight}, {"\u043D", &xHeight}, {"\u043E", &xHeight}},
         "\u0440\u044F\u043D\u043E"},
        {"at the x-height", {{"\u0440", &xHeight}, {"\u044F", &xHeight}, {"\u043D", &xHeight}, {"\u043E", &xHeight}},
         "\u0440\u044F\u043D\u043E"},
        {"no baseline to measure", {{"\u0440", &capital}, {"\u044F", &xHeight}}, "\u0440\u044F"},
        {"inside the word", {{"\u043D", &xHeight}, {"\u0443", &capital}, {"\u043D", &xHeight}, {"\u043E", &xHeight}},
         "\u043D\u0443\u043D\u043E"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mended(c.glyphs), c.expected);
    }
}

} // namespace cyrillicDescenderCapitalsTest
} // namespace
} // namespace kelvora
