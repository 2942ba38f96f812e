#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/VisionFixtures.h"
#include "vision/text/ArabicFigureSlivers.h"

namespace kelvora::figure_slivers {
namespace {

using testing::engineWord;

const std::string shin = "\u0634\u062D\u0646", qariba = "\u0642\u0631\u064A\u0628\u0629";

// "شحن قريبة" as the detector boxed its ink: each word's body and a dot over each.
const std::vector<PixelRect> ink = {{546, 600, 106, 40}, {551, 590, 13, 8}, {675, 604, 109, 36}, {759, 590, 13, 8}};

TEST(ArabicFigureSliversTest, DropsFiguresReadOnAnotherWordsInk) {
    struct Case {
        const char* name;
        RecognizedWord figure;
        std::vector<PixelRect> ownInk;
        bool dropped;
    };
    const std::vector<Case> cases = {
        // The noon's tail, left of the word's box but on its glyph.
        {"noonTail", engineWord({{"5", {687, 604, 4, 30}}}, 0.91f), {}, true},
        {"noonTailAndDot", engineWord({{"\u0660", {680, 594, 6, 8}}, {".", {686, 620, 4, 4}}}, 0.55f), {{680, 594, 6, 8}}, true},
        // The qaf's head read apart, the rest of its word over it.
        {"qafHead", engineWord({{"9", {621, 600, 31, 40}}}, 0.71f), {}, true},
        // A figure of its own between the words.
        {"ownGlyph", engineWord({{"5", {658, 602, 14, 34}}}, 0.9f), {{658, 602, 14, 34}}, false},
        // A zero is as small as a dot: a figure on no full glyph stays.
        {"zeroOfItsOwn", engineWord({{"\u0660", {660, 618, 8, 8}}}, 0.8f), {{660, 618, 8, 8}}, false},
        // Three figures are a number, whatever the ink.
        {"number", engineWord({{"1", {687, 604, 2, 30}}, {"2", {689, 604, 2, 30}}, {"3", {691, 604, 2, 30}}}), {}, false},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> label{engineWord({{qariba, {544, 600, 111, 40}}}, 0.91f), c.figure,
                                          engineWord({{shin, {696, 604, 86, 36}}}, 0.93f)};
        auto glyphs = ink;
        glyphs.insert(glyphs.end(), c.ownInk.begin(), c.ownInk.end());
        ArabicFigureSlivers::drop(label, glyphs, 36);
        ASSERT_EQ(label.size(), c.dropped ? 2u : 3u) << c.name;
        EXPECT_EQ(label.front().text, qariba) << c.name;
        EXPECT_EQ(label.back().text, shin) << c.name;
    }
}

TEST(ArabicFigureSliversTest, LeavesLinesWithoutArabicWords) {
    // A Latin line whose figure the detector joined to its letter.
    std::vector<RecognizedWord> label{engineWord({{"km", {120, 300, 40, 30}}}), engineWord({{"5", {100, 300, 6, 30}}})};
    ArabicFigureSlivers::drop(label, {{98, 300, 62, 30}}, 30);
    EXPECT_EQ(label.size(), 2u);
}

} // namespace
} // namespace kelvora::figure_slivers
