#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "InkBlocks.h"
#include "vision/text/HangulWordSpaces.h"

namespace kelvora {
namespace {

using testing::wordTexts;

using testing::engineWord;

// Ink of the screen: one block per piece, 30 px tall at y = 10, given by its left edge and width.
PixPtr screenInk(const std::vector<std::pair<int, int>>& pieces) {
    return testing::inkBlocks(280, 50, testing::glyphRow(pieces));
}

// Syllables 28 px wide on a pitch of 32 px; a word space adds 8 px.
TEST(HangulWordSpacesTest, TellsWordSpacesFromTheSyllablesOwnInk) {
    struct Case {
        const char* name;
        std::vector<RecognizedWord> read;
        std::vector<std::pair<int, int>> ink;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // "오늘 사용량" read as one word; "사" is two pieces, its "ㅏ" under the engine's box of "용".
        {"spaceInsideAWord",
         {engineWord({{"\uC624", 20, 28}, {"\uB298", 52, 28}, {"\uC0AC", 92, 18}, {"\uC6A9", 110, 42}, {"\uB7C9", 156, 28}})},
         {{20, 28}, {52, 28}, {92, 16}, {110, 8}, {124, 28}, {156, 28}},
         {"\uC624\uB298", "\uC0AC\uC6A9\uB7C9"}},
        // "사용됩니다" cut by the engine where its syllables keep the pitch.
        {"wordsAtThePitch",
         {engineWord({{"\uC0AC", 20, 28}, {"\uC6A9", 52, 28}}), engineWord({{"\uB429", 84, 28}, {"\uB2C8", 116, 28}, {"\uB2E4", 148, 28}})},
         {{20, 28}, {52, 28}, {84, 28}, {116, 28}, {148, 28}},
         {"\uC0AC\uC6A9\uB429\uB2C8\uB2E4"}},
        // "저장한 기사" as drawn: the engine's words stay.
        {"asDrawn",
         {engineWord({{"\uC800", 20, 28}, {"\uC7A5", 52, 28}, {"\uD55C", 84, 28}}), engineWord({{"\uAE30", 124, 28}, {"\uC0AC", 156, 28}})},
         {{20, 28}, {52, 28}, {84, 28}, {124, 28}, {156, 28}},
         {"\uC800\uC7A5\uD55C", "\uAE30\uC0AC"}},
        // "마지막 확인 오늘": the thin stroke of "지" stands apart from "막", the pitch holds.
        {"narrowSyllable",
         {engineWord({{"\uB9C8", 20, 27}, {"\uC9C0", 50, 25}, {"\uB9C9", 83, 27}}),
          engineWord({{"\uD655", 120, 28}, {"\uC778", 152, 26}}), engineWord({{"\uC624", 190, 28}, {"\uB298", 221, 28}})},
         {{20, 14}, {40, 7}, {50, 18}, {72, 3}, {83, 27}, {120, 28}, {152, 26}, {190, 28}, {221, 28}},
         {"\uB9C8\uC9C0\uB9C9", "\uD655\uC778", "\uC624\uB298"}},
        // "님이 입력" read as one word: the engine's box of "입" begins on the upright stroke of "이".
        {"strokeApartFromItsSyllable",
         {engineWord({{"\uB2D8", 20, 28}, {"\uC774", 52, 18}, {"\uC785", 75, 26}, {"\uB825", 124, 28}})},
         {{20, 28}, {52, 18}, {75, 4}, {92, 28}, {124, 28}},
         {"\uB2D8\uC774", "\uC785\uB825"}},
        // "무료 취소" read as one word, in a face whose space brings the syllables within a tenth
        // of the pitch: the gap between their ink tells it.
        {"spaceWithinATenthOfThePitch",
         {engineWord({{"\uBB34", 20, 24}, {"\uB8CC", 52, 24}, {"\uCDE8", 87, 24}, {"\uC18C", 119, 24}})},
         {{20, 24}, {52, 24}, {87, 24}, {119, 24}},
         {"\uBB34\uB8CC", "\uCDE8\uC18C"}},
        // "잠시만요": as far after "시", whose upright stroke leaves it as wide a margin.
        {"marginAfterAnUprightStroke",
         {engineWord({{"\uC7A0", 20, 28}, {"\uC2DC", 54, 24}, {"\uB9CC", 87, 28}, {"\uC694", 119, 28}})},
         {{20, 28}, {54, 24}, {87, 28}, {119, 28}},
         {"\uC7A0\uC2DC\uB9CC\uC694"}},
        // "B2 구역" read as one word: the ink after the figure keeps a word space off.
        {"codeBeforeAWordSpace",
         {engineWord({{"B", 20, 18}, {"2", 40, 16}, {"\uAD6C", 68, 28}, {"\uC5ED", 100, 28}})},
         {{20, 18}, {40, 16}, {68, 28}, {100, 28}},
         {"B2", "\uAD6C\uC5ED"}},
        // "배터리" with each box after the first a syllable on: the ink of "터", left between
        // "배" and the box of "터", stands at the pitch.
        {"syllableLeftBetweenBoxes",
         {engineWord({{"\uBC30", 20, 28}, {"\uD130", 84, 28}, {"\uB9AC", 116, 28}})},
         {{20, 28}, {52, 28}, {84, 28}},
         {"\uBC30\uD130\uB9AC"}},
        // "14일": a unit hugs its figure.
        {"unitAfterItsFigure",
         {engineWord({{"1", 20, 10}, {"4", 34, 16}, {"\uC77C", 54, 28}})},
         {{20, 10}, {34, 16}, {54, 28}},
         {"14\uC77C"}},
    };
    for (const auto& c : cases) {
        auto words = c.read;
        const auto gray = screenInk(c.ink);
        HangulWordSpaces::mend(words, gray.get());
        EXPECT_EQ(wordTexts(words), c.expected) << c.name;
    }
}

// "12강 중": the engine's box of "강" runs over "중", the ink between them is a word space wide.
TEST(HangulWordSpacesTest, SetsEachWordsInkEdgesFromTheScreen) {
    std::vector<RecognizedWord> words{engineWord({{"1", 20, 12}, {"2", 36, 12}, {"\uAC15", 52, 44}}),
                                      engineWord({{"\uC911", 92, 28}}), engineWord({{"3", 130, 12}, {"\uAC15", 146, 28}})};
    const auto gray = screenInk({{20, 12}, {36, 12}, {52, 28}, {92, 28}, {130, 12}, {146, 28}});
    HangulWordSpaces::mend(words, gray.get());
    ASSERT_EQ(wordTexts(words), (std::vector<std::string>{"12\uAC15", "\uC911", "3\uAC15"}));
    EXPECT_EQ(words[0].inkRight, 80);
    EXPECT_EQ(words[1].inkLeft, 92);
    EXPECT_EQ(words[1].inkRight, 120);
}

// "님이 입력": each word's box keeps to its own ink, off the stroke the engine gave the next word,
// so that the gap between them is looked for where the screen leaves it.
TEST(HangulWordSpacesTest, KeepsEachWordsBoxToItsOwnInk) {
    std::vector<RecognizedWord> words{
        engineWord({{"\uB2D8", 20, 28}, {"\uC774", 52, 18}, {"\uC785", 75, 26}, {"\uB825", 124, 28}})};
    const auto gray = screenInk({{20, 28}, {52, 18}, {75, 4}, {92, 28}, {124, 28}});
    HangulWordSpaces::mend(words, gray.get());
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].box.right(), 79);
    EXPECT_EQ(words[1].box.x, 92);
}

// A bold face's "ㅏ" stands as near the next syllable as its own lead ("가" of "사용 가능"):
// a stem the line's height after a low, narrow lead is that lead's vowel.
TEST(HangulWordSpacesTest, GivesAFullStemToTheLeadBeforeIt) {
    using testing::inkBlocks;
    const PixelRect full{20, 10, 28, 30}, lead{62, 14, 14, 18}, stem{78, 10, 12, 30}, next{94, 10, 28, 30};
    struct Case {
        const char* name;
        std::vector<PixelRect> ink;
        std::vector<PixelRect> expected;
    };
    const Case cases[] = {
        {"stemAfterItsLead", {full, lead, stem, next}, {full, {62, 10, 28, 30}, next}},
        // A figure as tall as the line is no lead ("1l").
        {"stemAfterAFigure", {full, {64, 12, 12, 28}, stem, next}, {full, {64, 12, 12, 28}, stem, next}},
        // A lead a syllable wide already holds its vowel.
        {"stemAfterAWholeSyllable", {full, {52, 14, 22, 18}, stem, next}, {full, {52, 14, 22, 18}, stem, next}},
    };
    for (const auto& c : cases) {
        const auto gray = inkBlocks(160, 50, c.ink);
        EXPECT_EQ(HangulWordSpaces::syllableInk(gray.get(), {20, 10, 102, 30}, true), c.expected) << c.name;
    }
    // The engine's box of "능" reaching over that stem no longer hides the space before "가".
    std::vector<RecognizedWord> words{
        engineWord({{"\uC0AC", 20, 28}, {"\uC6A9", 52, 28}, {"\uAC00", 92, 14}, {"\uB2A5", 107, 41}})};
    const auto gray = inkBlocks(200, 50, {{20, 10, 28, 30}, {52, 10, 28, 30}, {92, 14, 14, 18}, {108, 10, 12, 30}, {124, 10, 28, 30}});
    HangulWordSpaces::mend(words, gray.get());
    EXPECT_EQ(wordTexts(words), (std::vector<std::string>{"\uC0AC\uC6A9", "\uAC00\uB2A5"}));
}

// Without Hangul, or without ink to go by, the words stay as read.
TEST(HangulWordSpacesTest, LeavesOtherLinesAsRead) {
    const std::vector<std::pair<int, int>> ink{{20, 28}, {52, 28}, {84, 28}, {124, 28}};
    const std::vector<RecognizedWord> latin{engineWord({{"a", 20, 28}, {"b", 52, 28}, {"c", 84, 28}}),
                                            engineWord({{"d", 124, 28}})};
    auto words = latin;
    auto gray = screenInk(ink);
    HangulWordSpaces::mend(words, gray.get());
    EXPECT_EQ(wordTexts(words), wordTexts(latin));
    EXPECT_EQ(words[0].inkRight, 0);

    const std::vector<RecognizedWord> hangul{engineWord({{"\uC800", 20, 28}, {"\uC7A5", 52, 28}, {"\uD55C", 84, 28}}),
                                             engineWord({{"\uAE30", 116, 28}})};
    words = hangul;
    const auto blank = screenInk({});
    HangulWordSpaces::mend(words, blank.get());
    EXPECT_EQ(wordTexts(words), wordTexts(hangul));
    HangulWordSpaces::mend(words, nullptr);
    EXPECT_EQ(wordTexts(words), wordTexts(hangul));
}

} // namespace
} // namespace kelvora
