/*
 * Checks the two halves of saving a word that a second reading of a line loses. First, keep
 * compares the words before and after and puts the lost ones in a list; then restore puts such a
 * list back into a later reading of the line, within the line's box. The tests run the halves
 * apart, on hand-placed words, so no image or engine is needed.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/ArabicDroppedWords.h"

namespace kelvora {
namespace {

// "إيقاف التشغيل" as a buttonLine reads it: the first word at x 300 to 380, the second (one letter
// off, "التشفيل") at 100 to 200; read again at another height, the second is left out.
const std::string iqafWord = "\u0625\u064A\u0642\u0627\u0641", tashfilWord = "\u0627\u0644\u062A\u0634\u0641\u064A\u0644";
// At x 150 to 170 it lies inside the second word's 100 to 200: enough to stop keep, too narrow to
// stop restore.
const std::string yaScrap = "\u064A\u0627";
// Spans x 90 to 390, so both words lie inside it.
const PixelRect buttonLine{90, 0, 300, 50};

RecognizedWord droppedWordAt(const std::string& text, int x, int width, float confidence = 0.9f) {
    auto w = testing::engineWord({{text.c_str(), x, width}});
    w.confidence = confidence;
    return w;
}

TEST(ArabicDroppedWords, OnlySureArabicWordsClearOfTheNewReadingAreKept) {
    struct Case {
        const char* name;
        std::vector<RecognizedWord> before, after;
        std::vector<std::string> kept;
    };
    // The confidences bracket the bar: 0.79 is kept, 0.5 is not. "Jl" has the default 0.9, so its
    // script rules it out, not its confidence.
    const std::vector<Case> cases{
        {"leftOut", {droppedWordAt(iqafWord, 300, 80), droppedWordAt(tashfilWord, 100, 100, 0.79f)}, {droppedWordAt(iqafWord, 300, 80)}, {tashfilWord}},
        {"readOverAgain", {droppedWordAt(iqafWord, 300, 80), droppedWordAt(tashfilWord, 100, 100)}, {droppedWordAt(iqafWord, 300, 80), droppedWordAt(yaScrap, 150, 20)}, {}},
        {"unsure", {droppedWordAt(iqafWord, 300, 80), droppedWordAt(tashfilWord, 100, 100, 0.5f)}, {droppedWordAt(iqafWord, 300, 80)}, {}},
        {"latinJunk", {droppedWordAt(iqafWord, 300, 80), droppedWordAt("Jl", 100, 40)}, {droppedWordAt(iqafWord, 300, 80)}, {}},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> dropped;
        ArabicDroppedWords::keep(dropped, c.before, c.after);
        EXPECT_EQ(testing::wordTexts(dropped), c.kept) << c.name;
    }
}

TEST(ArabicDroppedWords, AKeptWordComesBackWhereNothingAsWideWasReadOverItsInk) {
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        PixelRect line;
        std::vector<std::pair<std::string, int>> expected;  // text and left edge, right to left
    };
    // The cut line starts at x 280, past the lost word's right edge at 200, so nothing returns.
    const std::vector<Case> cases{
        {"nothingThere", {droppedWordAt(iqafWord, 300, 80)}, buttonLine, {{iqafWord, 300}, {tashfilWord, 100}}},
        {"scrapGivesWay", {droppedWordAt(iqafWord, 300, 80), droppedWordAt(yaScrap, 150, 20)}, buttonLine, {{iqafWord, 300}, {tashfilWord, 100}}},
        {"wholeWordReadThere", {droppedWordAt(iqafWord, 300, 80), droppedWordAt(tashfilWord, 105, 90)}, buttonLine, {{iqafWord, 300}, {tashfilWord, 105}}},
        {"lineCutShorter", {droppedWordAt(iqafWord, 300, 80)}, {280, 0, 110, 50}, {{iqafWord, 300}}},
    };
    const std::vector<RecognizedWord> dropped{droppedWordAt(tashfilWord, 100, 100, 0.79f)};
    for (const auto& c : cases) {
        // restore edits the words in place, and the case is const.
        auto words = c.words;
        ArabicDroppedWords::restore(words, dropped, c.line);
        std::vector<std::pair<std::string, int>> found;
        // The left edge shows which reading won: 105 is the new word, 100 the restored one.
        for (const auto& w : words) found.emplace_back(w.text, w.box.x);
        EXPECT_EQ(found, c.expected) << c.name;
    }
}

} // namespace
} // namespace kelvora
