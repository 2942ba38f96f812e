/*
 * Checks when a line the Hebrew model read as one word is replaced by the Latin model's reading of
 * the same ink, as for capitals on a key. readInto first judges the Hebrew word by its letter
 * count and heights, and only then calls the function it is given for the Latin reading, which
 * must pass tests of its own. The cases therefore record both whether that function was called and
 * what the word became.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/HebrewCapitalLines.h"

namespace kelvora {
namespace {

using testing::wordOnInk;
using testing::wordTexts;

// "HD" alone on a key, 40 px capitals, read by the Hebrew line model as samekh and het.
RecognizedWord keyReadAsHebrew(const std::vector<std::pair<std::string, int>>& letters) {
    // Letters are laid from x = 80 leftwards in steps of 30, in reading order, and all stand on
    // the same bottom edge at y = 50. Height alone sets them apart: a 40 px letter starts at y =
    // 10, a 20 px yod at 30, a 50 px lamed at 0.
    std::vector<std::pair<std::string, PixelRect>> symbols;
    int x = 80;
    for (const auto& [letter, height] : letters) symbols.push_back({letter, {x, 50 - height, 24, height}}), x -= 30;
    auto w = wordOnInk(symbols, 0.98f);
    w.confidence = 0.88f;
    // A line number other than zero, so that a replacement which dropped it would show.
    w.line = 3;
    return w;
}

// Runs left to right from x = 20, opposite to the Hebrew word. The confidence of the symbols and
// that of the word are set apart because either one can refuse the reading; no line is set here.
RecognizedWord keyReadAsLatin(const std::vector<std::string>& symbols, float symbolConfidence, float confidence) {
    std::vector<std::pair<std::string, PixelRect>> ink;
    int x = 20;
    for (const auto& s : symbols) ink.push_back({s, {x, 10, 24, 40}}), x += 30;
    auto w = wordOnInk(ink, symbolConfidence);
    w.confidence = confidence;
    return w;
}

namespace letter {
// Joined in reading order: samekh + het is drawn with the samekh on the right, where a Latin
// reading has its last letter.
const std::string samekh = "\u05E1", het = "\u05D7", ayin = "\u05E2", vav = "\u05D5", dalet = "\u05D3", yod = "\u05D9",
                  lamed = "\u05DC";
} // namespace letter

TEST(HebrewCapitalLinesTest, ASureLatinReadingOfLettersOfOneHeightReplacesTheLine) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> hebrew;  // right to left, with each letter's height
        std::vector<RecognizedWord> latin;
        bool read;  // whether the Latin model was asked
        std::string expected;
    };
    const std::string hd = letter::samekh + letter::het;
    // A difference of 1 px in 40 still counts as one height, while 20 or 50 beside 40 ends the
    // matter before the Latin model is asked. After that both confidences must be high: 0.63 for
    // the word fails despite symbols at 0.98, and 0.92 for the symbols fails despite a word at
    // 0.95. A figure is accepted beside a capital, as in "4K", but not figures alone.
    const std::vector<Case> cases = {
        {"capitals", {{letter::samekh, 40}, {letter::het, 40}}, {keyReadAsLatin({"H", "D"}, 0.99f, 0.96f)}, true, "HD"},
        {"a capital and a figure", {{letter::samekh, 40}, {letter::het, 41}}, {keyReadAsLatin({"4", "K"}, 0.99f, 0.96f)}, true, "4K"},
        // A Hebrew word of one height the Latin model spells with capitals, unsure as a word.
        {"unsure word", {{letter::ayin, 40}, {letter::vav, 40}, {letter::dalet, 40}}, {keyReadAsLatin({"T", "I", "V"}, 0.98f, 0.63f)}, true,
         letter::ayin + letter::vav + letter::dalet},
        {"unsure capital", {{letter::samekh, 40}, {letter::het, 40}}, {keyReadAsLatin({"H", "D"}, 0.92f, 0.95f)}, true, hd},
        {"small letters", {{letter::samekh, 40}, {letter::het, 40}}, {keyReadAsLatin({"n", "y"}, 0.99f, 0.96f)}, true, hd},
        {"figures only", {{letter::samekh, 40}, {letter::het, 40}}, {keyReadAsLatin({"3", "1"}, 0.99f, 0.96f)}, true, hd},
        {"two words", {{letter::samekh, 40}, {letter::het, 40}}, {keyReadAsLatin({"H"}, 0.99f, 0.96f), keyReadAsLatin({"D"}, 0.99f, 0.96f)}, true, hd},
        // Letters of several heights are Hebrew: a short yod, a rising lamed.
        {"a yod", {{letter::samekh, 40}, {letter::yod, 20}}, {keyReadAsLatin({"H", "D"}, 0.99f, 0.96f)}, false, letter::samekh + letter::yod},
        {"a lamed", {{letter::lamed, 50}, {letter::samekh, 40}}, {keyReadAsLatin({"H", "D"}, 0.99f, 0.96f)}, false, letter::lamed + letter::samekh},
        {"one letter", {{letter::samekh, 40}}, {keyReadAsLatin({"H", "D"}, 0.99f, 0.96f)}, false, letter::samekh},
    };
    for (const auto& c : cases) {
        const std::string before = keyReadAsHebrew(c.hebrew).text;
        std::vector<RecognizedWord> words = {keyReadAsHebrew(c.hebrew)};
        bool asked = false;
        // The Latin reading is passed as a function, not a value, so `asked` can tell a line
        // refused by its heights from one whose Latin reading was refused; both leave the text as
        // it was.
        const bool replaced = HebrewCapitalLines::readInto(words, [&] {
            asked = true;
            return c.latin;
        });
        EXPECT_EQ(asked, c.read) << c.name;
        // Must hold before words[0] is read. It also covers the Latin reading of two words, which
        // must not split the line.
        ASSERT_EQ(words.size(), 1u) << c.name;
        EXPECT_EQ(words[0].text, c.expected) << c.name;
        EXPECT_EQ(replaced, c.expected != before) << c.name;
        // Holds for replaced and kept words alike: the Latin word has to take over the line of the
        // one it replaces.
        EXPECT_EQ(words[0].line, 3) << c.name;
    }
}

// Each word here would qualify alone, so it is their number that refuses the line, and that before
// the Latin model is asked.
TEST(HebrewCapitalLinesTest, LinesOfSeveralWordsAreLeft) {
    std::vector<RecognizedWord> words = {keyReadAsHebrew({{letter::samekh, 40}, {letter::het, 40}}), keyReadAsHebrew({{letter::samekh, 40}, {letter::het, 40}})};
    bool asked = false;
    EXPECT_FALSE(HebrewCapitalLines::readInto(words, [&] {
        asked = true;
        return std::vector<RecognizedWord>{keyReadAsLatin({"H", "D"}, 0.99f, 0.96f)};
    }));
    EXPECT_FALSE(asked);
    EXPECT_EQ(wordTexts(words), (std::vector<std::string>{letter::samekh + letter::het, letter::samekh + letter::het}));
}

} // namespace
} // namespace kelvora
