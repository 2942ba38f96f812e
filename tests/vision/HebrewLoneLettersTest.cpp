#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Text.h"
#include "vision/InkBlocks.h"
#include "vision/text/HebrewLoneLetters.h"

namespace kelvora {
namespace {
namespace hebrewLoneLettersTest {

// A shin 40 px tall at x = 80..124: three arms on a base.
const std::vector<PixelRect> kShin = {{80, 20, 6, 40}, {99, 20, 6, 30}, {118, 20, 6, 40}, {80, 54, 44, 6}};
const PixelRect kLetter{80, 20, 44, 40};

// The engine's reading, one symbol per code point, spread over the letter's box.
std::vector<RecognizedWord> reading(const std::string& text) {
    std::vector<RecognizedWord> words;
    if (text.empty()) return words;
    RecognizedWord w;
    const auto points = text::codePoints(text);
    for (std::size_t k = 0; k < points.size(); ++k)
        w.symbols.push_back({text::fromCodePoints(std::u32string(1, points[k])), {80 - 16 * static_cast<int>(k), 20, 44, 40}, 0.9f});
    w.fitToSymbols();
    words.push_back(w);
    return words;
}

TEST(HebrewLoneLettersTest, ALetterReadWithTheGereshLeftOutOfItsRegion) {
    struct Case {
        const char* name;
        std::vector<PixelRect> beside;  // ink left of the letter
        const char* read;               // what the letter and that ink read as
        bool found;                     // the ink beside it is a geresh, and the reading asked for
        const char* expected;           // "" for none
    };
    const PixelRect geresh{66, 21, 6, 14};
    const Case cases[] = {
        {"an apostrophe for the geresh", {geresh}, "\u05E9'", true, "\u05E9\u05F3"},
        {"a yod for the geresh", {geresh}, "\u05E9\u05D9", true, "\u05E9\u05F3"},
        {"the geresh left out", {geresh}, "\u05E9", true, "\u05E9\u05F3"},
        {"two letters", {geresh}, "\u05E9\u05D1", true, ""},
        {"read as nothing", {geresh}, "", true, ""},
        {"no geresh", {}, "\u05E9'", false, ""},
        {"a letter as tall beside it", {{60, 20, 12, 40}}, "\u05E9'", false, ""},
        {"a stop on the baseline", {{66, 54, 6, 6}}, "\u05E9'", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto marks = kShin;
        marks.insert(marks.end(), c.beside.begin(), c.beside.end());
        const PixPtr gray = testing::inkBlocks(160, 80, marks);
        bool asked = false;
        const auto word = HebrewLoneLetters::read(gray.get(), kLetter, [&](const PixelRect& found) {
            asked = true;
            EXPECT_EQ(found.x, geresh.x);
            return reading(c.read);
        });
        EXPECT_EQ(word ? word->text : "", c.expected);
        EXPECT_EQ(asked, c.found);
    }
}

} // namespace hebrewLoneLettersTest
} // namespace
} // namespace kelvora
