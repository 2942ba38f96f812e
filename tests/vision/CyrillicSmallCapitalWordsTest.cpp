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
        {"a small capital of a face with a tall x-height", {{"U", capital}, {"T", {34, 45, 16, 25}}}, {capital, {34, 45, 16, 25}},
         cyrillic, "\u0427\u0442"},
        // A bold face joins the two letters in one mark, which the engine's boxes divide.
        {"a small capital joined to its capital", {{"U", capital}, {"T", {30, 46, 16, 24}}}, {{10, 40, 36, 30}}, cyrillic,
         "\u0427\u0442"},
        {"a code of joined capitals as tall as each other", {{"U", capital}, {"T", {30, 40, 16, 30}}}, {{10, 40, 36, 30}},
         cyrillic, "UT"},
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

// "Вт," of a serif face: the engine's boxes of the two letters overlap and stand tall, the
// marks of the capital, 30 px tall on the baseline y = 70, the small capital and the comma are
// each their own.
TEST(CyrillicSmallCapitalWordsTest, SmallCapitalsAfterACapitalStandingAtTheXHeightAreSmall) {
    const PixelRect capitalBox{10, 40, 22, 30}, smallBox{26, 40, 14, 31}, commaBox{44, 60, 14, 12};
    const PixelRect capital{10, 40, 20, 30}, small{32, 48, 18, 22}, comma{52, 62, 6, 10};
    struct Case {
        const char* name;
        std::vector<BoxedSymbol> read;
        std::vector<PixelRect> glyphs;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"a Cyrillic small capital", {{"\u0412", capitalBox}, {"\u0422", smallBox}, {",", commaBox}}, {capital, small, comma},
         "\u0412\u0442,"},
        {"read in Latin look-alikes", {{"B", capitalBox}, {"T", smallBox}, {",", commaBox}}, {capital, small, comma},
         "\u0412\u0442,"},
        {"capitals as tall as each other", {{"\u0422", capitalBox}, {"\u0412", smallBox}}, {capital, {32, 40, 18, 30}},
         "\u0422\u0412"},
        {"a short mark set high", {{"\u0412", capitalBox}, {"\u0422", smallBox}}, {capital, {32, 40, 18, 22}}, "\u0412\u0422"},
        {"the two letters one mark", {{"\u0412", capitalBox}, {"\u0422", smallBox}, {",", commaBox}}, {{10, 40, 40, 30}, comma},
         "\u0412\u0422,"},
        {"a capital with a mark above", {{"\u0419", capitalBox}, {"\u041E", smallBox}}, {{10, 32, 20, 38}, {32, 40, 18, 30}},
         "\u0419\u041E"},
        {"a small letter of another shape", {{"\u0412", capitalBox}, {"\u0410", smallBox}}, {capital, small}, "\u0412\u0410"},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> words{boxedWord(c.read)};
        CyrillicSmallCapitalWords::lowerSmallCapitals(words, c.glyphs);
        EXPECT_EQ(words[0].text, c.expected) << c.name;
    }
}

} // namespace
} // namespace kelvora
