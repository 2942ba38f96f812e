#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/ArabicPartFigures.h"

namespace kelvora {
namespace {

const std::string partQari = "\u0642\u0631\u064A";                        // "قري"
const std::string partQariba = "\u0642\u0631\u064A\u0628\u0629";        // "قريبة"
const std::string partMintaqa = "\u0627\u0644\u0645\u0646\u0637\u0642\u0629";  // "المنطقة"

struct PartPieceCase {
    const char* name;
    std::vector<std::pair<std::string, PixelRect>> read;  // a word each, over its box
    std::vector<std::pair<int, int>> ink;                 // glyphs, as `glyphRow`
    bool pieces;
};

// "قريبة" read as "قري" and a "3" over the left third of its joined tail is worth reading again;
// a code or figure over ink of its own, figures alone or a long number are not.
TEST(ArabicPartFigures, TellsFiguresOverPartOfAGlyph) {
    const std::vector<PartPieceCase> cases{
        {"figureOnATail", {{partQari, {92, 10, 80, 30}}, {"3", {46, 10, 19, 30}}}, {{43, 68}, {91, 78}}, true},
        {"latinOnATail", {{partQari, {92, 10, 80, 30}}, {"d", {46, 10, 16, 30}}}, {{43, 68}, {91, 78}}, true},
        {"codeOfItsOwnInk", {{partMintaqa, {92, 10, 120, 30}}, {"B2", {40, 10, 36, 30}}}, {{40, 17}, {59, 17}, {92, 120}}, false},
        {"figuresAlone", {{"8", {76, 10, 10, 30}}, {"3", {46, 10, 19, 30}}}, {{43, 68}}, false},
        {"longNumber", {{partQari, {92, 10, 80, 30}}, {"4395", {46, 10, 19, 30}}}, {{43, 68}, {91, 78}}, false},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> read;
        for (const auto& [text, box] : c.read) read.push_back(testing::lettersAcross(text, box));
        EXPECT_EQ(ArabicPartFigures::piecesBesideWord(read, testing::glyphRow(c.ink)), c.pieces) << c.name;
    }
}

struct PartWholeCase {
    const char* name;
    std::vector<std::string> again;
    bool whole;
};

// Read again, the part stands where it is known words that hold more letters than before.
TEST(ArabicPartFigures, TakesTheKnownWordOfMoreLetters) {
    const std::vector<PartWholeCase> cases{
        {"wholeWord", {partQariba}, true},
        {"markAside", {partQariba, "."}, true},
        {"sameLetters", {partQari}, false},
        {"unknown", {"\u0642\u0631\u064A\u0628"}, false},
        {"loneLetter", {partQariba, "\u0628"}, false},
        {"nothing", {}, false},
    };
    const auto isWord = testing::knowing({partQari, partQariba, "\u0628"});
    const std::vector<RecognizedWord> read{testing::lettersAcross(partQari, {92, 10, 80, 30}), testing::lettersAcross("3", {46, 10, 19, 30})};
    for (const auto& c : cases) {
        std::vector<RecognizedWord> again;
        for (const auto& t : c.again) again.push_back(testing::lettersAcross(t, {43, 10, 129, 30}));
        EXPECT_EQ(ArabicPartFigures::readsWhole(read, again, isWord), c.whole) << c.name;
    }
}

} // namespace
} // namespace kelvora
