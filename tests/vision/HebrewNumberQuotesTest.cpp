#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/InkBlocks.h"
#include "vision/text/HebrewNumberQuotes.h"
#include "vision/text/PixPtr.h"

namespace kelvora {
namespace {

namespace numberQuotes {

constexpr int kTop = 20, kLetter = 30;

// Two strokes of a quote 12 px tall at the line's top from `x`, 6 px wide over the `wide` end
// and 3 px over the other: heavy at the top for a closing quote, at the foot for an opening one.
std::vector<PixelRect> quoteStrokes(int x, bool heavyTop) {
    std::vector<PixelRect> ink;
    for (const int at : {x, x + 9}) {
        ink.push_back({at, heavyTop ? kTop : kTop + 6, 6, 6});
        ink.push_back({at + 1, heavyTop ? kTop + 6 : kTop, 3, 6});
    }
    return ink;
}

RecognizedWord numberQuoteWord(const std::vector<std::pair<std::string, PixelRect>>& symbols) {
    RecognizedWord w;
    for (const auto& [text, box] : symbols) w.symbols.push_back({text, box, 0.9f});
    w.fitToSymbols();
    w.confidence = 0.84f;
    return w;
}

const std::string quoteVav = "\u05D5", quoteAlef = "\u05D0", quoteTav = "\u05EA";

} // namespace numberQuotes

// "2024” ואת" read as "2024 \"ואת": the quote's shape, the marks between the word's letters and
// the number, and a number not yet closed tell whether the quote goes back to the number.
TEST(HebrewNumberQuotesTest, GivesTheNumberBackAClosingQuoteReadAsOpeningTheWordAfterIt) {
    using namespace numberQuotes;
    struct Case {
        const char* name;
        bool heavyTop, letterBetween, quoteRead;
        std::string number;
        std::string expected;  // word, number
    };
    const std::vector<Case> cases = {
        {"a closing quote", true, false, true, "2024", "\u05D5\u05D0\u05EA | 2024\u201D"},
        {"an opening quote", false, false, true, "2024", "\"\u05D5\u05D0\u05EA | 2024"},
        {"a letter between the quote and the number", true, true, true, "2024", "\"\u05D5\u05D0\u05EA | 2024"},
        {"no quote read", true, false, false, "2024", "\u05D5\u05D0\u05EA | 2024"},
        {"a word that is no number", true, false, true, "AB", "\"\u05D5\u05D0\u05EA | AB"},
    };
    for (const auto& c : cases) {
        const PixelRect t{10, kTop, 20, kLetter}, a{34, kTop, 20, kLetter}, v{58, kTop, 6, kLetter};
        std::vector<PixelRect> ink = {t, a, v};
        std::vector<PixelRect> glyphs = {t, a, v};
        const auto strokes = quoteStrokes(72, c.heavyTop);
        ink.insert(ink.end(), strokes.begin(), strokes.end());
        glyphs.push_back({72, kTop, 15, 12});
        const PixelRect between{90, kTop, 4, kLetter};
        if (c.letterBetween) ink.push_back(between), glyphs.push_back(between);
        std::vector<std::pair<std::string, PixelRect>> symbols;
        if (c.quoteRead) symbols.push_back({"\"", {72, kTop, 15, 12}});
        symbols.insert(symbols.end(), {{quoteVav, v}, {quoteAlef, a}, {quoteTav, t}});
        std::vector<std::pair<std::string, PixelRect>> figures;
        for (std::size_t k = 0; k < c.number.size(); ++k) {
            const PixelRect f{100 + 20 * static_cast<int>(k), kTop, 16, kLetter};
            figures.push_back({c.number.substr(k, 1), f});
            ink.push_back(f), glyphs.push_back(f);
        }
        std::vector<RecognizedWord> label = {numberQuoteWord(symbols), numberQuoteWord(figures)};
        const PixPtr pix = testing::inkBlocks(200, 70, ink);
        HebrewNumberQuotes::mend(label, glyphs, kLetter, pix.get());
        ASSERT_EQ(label.size(), 2u) << c.name;
        EXPECT_EQ(label[0].text + " | " + label[1].text, c.expected) << c.name;
    }
}

} // namespace
} // namespace kelvora
