/*
 * Checks how HanDegreeSigns finds a degree sign that the engine misread, doubled or left out, by
 * looking for a small closed ring in the ink after a figure. mend corrects symbols within a word,
 * while restoreBeforeUnits joins a figure's word to the temperature unit after it and can ask a
 * callback to read the letter. Both work in place on the words and take the grey image the ring is
 * sought in. The tests vary reading and ink separately, so a case shows which of them blocks a
 * change.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/HanDegreeSigns.h"
#include "vision/text/PixPtr.h"
#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora::han_degree_signs_test {
namespace {

using testing::operator+;

// A figure "3" (a solid block 18 px wide, rows 10 to 40) and what the engine read after it, over
// the ink drawn after it.
TEST(HanDegreeSignsTest, TellsADegreeSignReadAsAQuoteByItsRing) {
    const PixelRect digit{20, 10, 18, 30};
    // The four strokes close around a 4 px hole (x 44 to 48, rows 12 to 16), which a quote's two
    // ticks do not have.
    const std::vector<PixelRect> ring = {{42, 10, 8, 2}, {42, 16, 8, 2}, {42, 10, 2, 8}, {48, 10, 2, 8}};
    const std::vector<PixelRect> comma = {{56, 34, 4, 6}};
    const std::vector<PixelRect> questionMark = {{56, 10, 8, 3}, {62, 10, 2, 14}, {58, 36, 3, 3}};
    struct Case {
        const char* name;
        std::vector<testing::SymbolAt> read;
        std::vector<PixelRect> ink;
        const char* expected;
    };
    // A symbol read after the sign is dropped when it has no ink of its own: "?" boxed at 43 to 55
    // lies over the ring and goes, while "?" at 56 has its own strokes and stays. Where the boxes
    // have slipped, "3" sits over the ring and the quote over the comma, so a box's position alone
    // can't tell which ink belongs to it.
    const std::vector<Case> cases = {
        {"ring read as a quote", {{"3", 20, 18}, {"\"", 42, 8}}, ring, "3\u00B0"},
        {"ring read twice", {{"3", 20, 18}, {"\u00B0", 42, 8}, {"\"", 50, 4}}, ring, "3\u00B0"},
        {"ring read twice before a comma", {{"3", 20, 18}, {"\u00B0", 42, 8}, {"\u201D", 50, 4}, {"\uFF0C", 54, 8}},
         ring + comma, "3\u00B0\uFF0C"},
        {"an asterisk read after the ring", {{"3", 20, 18}, {"\u00B0", 42, 8}, {"*", 50, 6}}, ring, "3\u00B0"},
        {"a question mark read after the ring", {{"3", 20, 18}, {"\u00B0", 42, 8}, {"?", 43, 12}, {"\u3001", 56, 4}},
         ring + comma, "3\u00B0\u3001"},
        {"a question mark of its own stays", {{"3", 20, 18}, {"\u00B0", 42, 8}, {"?", 56, 8}}, ring + questionMark,
         "3\u00B0?"},
        {"boxes a glyph off their ink", {{"3", 42, 8}, {"\"", 56, 4}, {"\uFF0C", 62, 8}}, ring + comma, "3\u00B0\uFF0C"},
        {"a quote's two ticks", {{"3", 20, 18}, {"\"", 42, 8}}, {{42, 10, 2, 6}, {47, 10, 2, 6}}, "3\""},
        {"a degree sign alone stays", {{"3", 20, 18}, {"\u00B0", 42, 8}}, ring, "3\u00B0"},
        {"a quote after a glyph, not a figure", {{"A", 20, 18}, {"\"", 42, 8}}, ring, "A\""},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> words{testing::engineWord(c.read)};
        const PixPtr gray = testing::inkBlocks(90, 50, std::vector<PixelRect>{digit} + c.ink);
        HanDegreeSigns::mend(words, gray.get());
        EXPECT_EQ(words[0].text, c.expected) << c.name;
    }
}

// "21.5°C" read as "21.5 C": a figure "5" (rows 10 to 40) whose box the engine stretched over the
// ring after it, and a letter "C" after the ring, read as a word of its own.
TEST(HanDegreeSignsTest, PutsBackARingLeftOutBeforeATemperaturesUnit) {
    const PixelRect digit{20, 10, 18, 30};
    const std::vector<PixelRect> ring = {{42, 10, 8, 2}, {42, 16, 8, 2}, {42, 10, 2, 8}, {48, 10, 2, 8}};
    const std::vector<PixelRect> letter = {{54, 10, 4, 30}, {54, 10, 14, 4}, {54, 36, 14, 4}};
    const std::vector<PixelRect> farLetter = {{70, 10, 4, 30}, {70, 10, 14, 4}, {70, 36, 14, 4}};
    struct Case {
        const char* name;
        std::vector<testing::SymbolAt> unit;
        std::vector<PixelRect> ink;
        std::vector<std::string> expected;
    };
    // The unit must be near as well as right: "C" at 54 starts 4 px after the ring's end at 50,
    // while at 70 it is 20 px off and remains a word of its own. "K" is refused over the very same
    // ink.
    const std::vector<Case> cases = {
        {"ring left out", {{"C", 54, 14}}, ring + letter, {"5°C"}},
        {"a bracket read over the ring", {{"(", 42, 8}, {"C", 54, 14}}, ring + letter, {"5°C"}},
        {"no ring between", {{"C", 54, 14}}, letter, {"5", "C"}},
        {"a word space before the unit", {{"C", 70, 14}}, ring + farLetter, {"5", "C"}},
        {"another letter", {{"K", 54, 14}}, ring + letter, {"5", "K"}},
    };
    for (const auto& c : cases) {
        // The figure's box runs from 20 to 50 though its ink ends at 38, so the ring lies inside
        // that box and not between the two words.
        std::vector<RecognizedWord> words{testing::engineWord({{"5", 20, 30}}), testing::engineWord(c.unit)};
        const PixPtr gray = testing::inkBlocks(100, 50, std::vector<PixelRect>{digit} + c.ink);
        HanDegreeSigns::restoreBeforeUnits(words, gray.get());
        std::vector<std::string> texts;
        for (const auto& w : words) texts.push_back(w.text);
        EXPECT_EQ(texts, c.expected) << c.name;
    }
}

// "−3°C" read as "−3で": the ring and the letter after it read as one kana with a sound mark,
// the letter told by what is read on its ink alone.
TEST(HanDegreeSignsTest, TellsARingAndUnitReadAsAMarkedKana) {
    const PixelRect digit{20, 10, 18, 30};
    const std::vector<PixelRect> ring = {{42, 10, 8, 2}, {42, 16, 8, 2}, {42, 10, 2, 8}, {48, 10, 2, 8}};
    const std::vector<PixelRect> letter = {{54, 10, 4, 30}, {54, 10, 14, 4}, {54, 36, 14, 4}};
    struct Case {
        const char* name;
        const char* kana;
        std::vector<PixelRect> ink;
        std::optional<std::string> letterRead;
        std::vector<std::string> expected;
    };
    // Three things must agree: a kana with a sound mark, a ring in the ink and a C or F from the
    // callback. The strokes drawn are the same for both letters, so the letter in the result comes
    // from the callback.
    const std::vector<Case> cases = {
        {"voiced mark", "で", ring + letter, "C", {"5°C"}},
        {"katakana", "ダ", ring + letter, "F", {"5°F"}},
        {"another letter read", "で", ring + letter, "K", {"5", "で"}},
        {"no letter read", "で", ring + letter, std::nullopt, {"5", "で"}},
        {"no ring", "で", letter, "C", {"5", "で"}},
        {"kana without a mark", "て", ring + letter, "C", {"5", "て"}},
    };
    for (const auto& c : cases) {
        // The kana's box, 42 to 68, spans both the ring (to 50) and the letter (from 54).
        std::vector<RecognizedWord> words{testing::engineWord({{"5", 20, 30}}), testing::engineWord({{c.kana, 42, 26}})};
        const PixPtr gray = testing::inkBlocks(100, 50, std::vector<PixelRect>{digit} + c.ink);
        // The stub ignores the area it is handed, so these cases don't check which part of the
        // image is read. An empty optional stands for no reading and leaves both words as they
        // were.
        HanDegreeSigns::restoreBeforeUnits(words, gray.get(), [&](const PixelRect&) { return c.letterRead; });
        std::vector<std::string> texts;
        for (const auto& w : words) texts.push_back(w.text);
        EXPECT_EQ(texts, c.expected) << c.name;
    }
}

// A quote after a figure is the very pattern a ring would turn into a degree sign. A null image
// must be accepted and leave the reading alone.
TEST(HanDegreeSignsTest, LeavesALabelWithoutTheScreenshotAsItIs) {
    std::vector<RecognizedWord> words{testing::engineWord({{"3", 20, 18}, {"\"", 42, 8}})};
    HanDegreeSigns::mend(words, nullptr);
    EXPECT_EQ(words[0].text, "3\"");
}

} // namespace
} // namespace kelvora::han_degree_signs_test
