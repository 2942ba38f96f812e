#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/CyrillicSmallCapitalWords.h"

namespace kelvora {
namespace {

using testing::BoxedSymbol;
using testing::boxedWord;

// A weekday's abbreviation of a Cyrillic screen, its capital 30 px tall on the baseline y = 70.
struct SmallCapitalCase {
    const char* name;
    std::vector<BoxedSymbol> read;  // as the line model read it, each box over its own mark
    std::vector<PixelRect> glyphs;
    std::vector<BoxedSymbol> alone;  // the word read alone with Latin barred
    std::string expected;
    float aloneConfidence = 0.9f;
};

TEST(CyrillicSmallCapitalWordsTest, LatinCapitalsOfXHeightAfterACapitalAreReadInCyrillic) {
    const PixelRect capital{10, 40, 20, 30}, small{34, 50, 16, 20};
    const std::vector<BoxedSymbol> cyrillic{{"\u0427", capital}, {"\u0442", small}};
    const std::vector<SmallCapitalCase> cases{
        {"a small capital after a capital", {{"U", capital}, {"T", small}}, {capital, small}, cyrillic, "\u0427\u0442"},
        {"a code of capitals as tall as each other", {{"U", capital}, {"T", {34, 40, 16, 30}}}, {capital, {34, 40, 16, 30}},
         cyrillic, "UT"},
        {"a Latin small letter", {{"U", capital}, {"t", small}}, {capital, small}, cyrillic, "Ut"},
        {"a short mark set high", {{"U", capital}, {"T", {34, 40, 16, 20}}}, {capital, {34, 40, 16, 20}}, cyrillic, "UT"},
        {"read alone as fewer letters", {{"U", capital}, {"T", small}}, {capital, small}, {{"\u0427", capital}}, "UT"},
        {"read alone as Latin again", {{"U", capital}, {"T", small}}, {capital, small}, {{"U", capital}, {"\u0442", small}},
         "UT"},
        {"read alone doubted, its capital set small", {{"U", capital}, {"T", small}}, {capital, small},
         {{"\u0447", capital}, {"\u0442", small}}, "\u0427\u0442", 0.38f},
        {"read alone far too doubted", {{"U", capital}, {"T", small}}, {capital, small}, cyrillic, "UT", 0.2f},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> words{boxedWord(c.read)};
        CyrillicSmallCapitalWords::readInto(words, c.glyphs, [&](const RecognizedWord&) {
            auto alone = boxedWord(c.alone);
            alone.confidence = c.aloneConfidence;
            return std::vector<RecognizedWord>{alone};
        });
        ASSERT_EQ(words.size(), 1u) << c.name;
        EXPECT_EQ(words[0].text, c.expected) << c.name;
    }
}

} // namespace
} // namespace kelvora
