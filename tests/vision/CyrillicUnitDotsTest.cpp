/*
 * Draws a number and its unit as blocks of ink, passes the matching words to
 * CyrillicUnitDots::restore with that picture, and compares the text left in the label. One helper
 * builds words and ink from the same boxes, so a case can put a dot into the ink that the words
 * lack. restore edits the label in place, and the joined text shows both the dots and the spaces
 * between words.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InkBlocks.h"
#include "support/Text.h"
#include "vision/text/CyrillicUnitDots.h"

namespace kelvora {
namespace {
namespace cyrillicUnitDotsTest {

// "3,2" with figures 28 px tall on row 40, then a unit's words of letters 14 px wide, 18 apart,
// at the x-height (20 px), and a word's space between words.
struct Drawn {
    std::vector<RecognizedWord> label;
    std::vector<PixelRect> marks;
};

Drawn figuresAndUnit(const std::vector<std::vector<std::string>>& words, bool dotDrawn) {
    Drawn d;
    RecognizedWord figures;
    int x = 10;
    for (const char* s : {"3", ",", "2"}) {
        const bool comma = std::string(s) == ",";
        const PixelRect box = comma ? PixelRect{x, 36, 4, 7} : PixelRect{x, 12, 14, 28};
        figures.symbols.push_back({s, box, 0.9f});
        d.marks.push_back(box);
        x += comma ? 8 : 18;
    }
    figures.fitToSymbols();
    d.label.push_back(figures);
    for (const auto& letters : words) {
        // The glyph before already left 4 px behind it, so a word opens 16 px after the last ink:
        // the "2" ends at 50 and the next letter starts at 66.
        x += 12;
        RecognizedWord word;
        for (const auto& letter : letters) {
            const PixelRect box = letter == "\u00B7" ? PixelRect{x, 24, 4, 4} : PixelRect{x, 20, 14, 20};
            word.symbols.push_back({letter, box, 0.9f});
            d.marks.push_back(box);
            x += letter == "\u00B7" ? 8 : 18;
            // The dot the engine left out, between the unit's third and fourth letters.
            if (dotDrawn && word.symbols.size() == 3 && letters.size() > 3) d.marks.push_back({x - 3, 26, 4, 4});
            // In "кВтгод" the third letter ends at 116 and the dot covers 117 to 121. Without this
            // shift the fourth letter would start at 120 and touch it; with it, the letter starts
            // at 126. The dot is in the marks alone, never in the symbols.
            if (dotDrawn && word.symbols.size() == 3 && letters.size() > 3) x += 6;
        }
        word.fitToSymbols();
        d.label.push_back(word);
    }
    return d;
}

std::string textOf(const std::vector<RecognizedWord>& label) {
    std::string s;
    for (const auto& w : label) s += (s.empty() ? "" : " ") + w.text;
    return s;
}

TEST(CyrillicUnitDotsTest, TheMiddleDotOfACompoundUnitIsPutBack) {
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> words;  // after the figures
        bool dotDrawn;
        const char* expected;
    };
    const Case cases[] = {
        {"a dot left out", {{"к", "В", "т", "г", "о", "д"}}, true, "3,2 кВт·год"},
        {"no dot in the ink", {{"к", "В", "т", "г", "о", "д"}}, false, "3,2 кВтгод"},
        {"a space read after the dot", {{"к", "В", "т", "·"}, {"г", "о", "д"}}, false, "3,2 кВт·год"},
        {"a dot between two items stays", {{"·"}, {"г", "о", "д"}}, false, "3,2 · год"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = figuresAndUnit(c.words, c.dotDrawn);
        const PixPtr gray = testing::inkBlocks(320, 60, d.marks);
        CyrillicUnitDots::restore(d.label, gray.get());
        EXPECT_EQ(textOf(d.label), c.expected);
    }
}

TEST(CyrillicUnitDotsTest, AfterAWordTheLettersStay) {
    Drawn d = figuresAndUnit({{"к", "В", "т", "г", "о", "д"}}, true);
    // The ink still holds "3,2" and the dot; only the reading turns into a letter. An unchanged
    // unit therefore shows that the dot depends on figures being read before it.
    d.label.front().symbols = {{"з", d.label.front().symbols.front().box, 0.9f}};
    d.label.front().rejoinText();
    const PixPtr gray = testing::inkBlocks(320, 60, d.marks);
    CyrillicUnitDots::restore(d.label, gray.get());
    EXPECT_EQ(textOf(d.label), "з кВтгод");
}

} // namespace cyrillicUnitDotsTest
} // namespace
} // namespace kelvora
