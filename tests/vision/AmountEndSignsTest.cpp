/*
 * Checks how AmountEndSigns::readInto finds a currency sign that was left out after an amount. It
 * gets the line's words and glyph boxes, hands the ink from the amount onwards to a reader, and
 * takes the sign only where that reading repeats the amount first. The stub readers return fixed
 * words and record the ink they were given or count their calls. The tests cover a sign set apart,
 * a sign set close, and lines where no reading should be made at all.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/AmountEndSigns.h"

namespace kelvora {
namespace {
namespace amountendsigns {

// Digits 30 px tall on the line at y 10..40.
constexpr int kHeight = 30;

// Every box ends at y = 40 whatever its height: one 20 px tall starts at y = 20, a stop of 6 px at
// y = 34.
PixelRect glyph(int x, int width, int height = kHeight) { return {x, 40 - height, width, height}; }

// A word of the engine on line 2, its symbols' boxes 30 px tall at y = 10.
RecognizedWord lineWord(const std::vector<testing::SymbolAt>& symbols) {
    RecognizedWord w = testing::engineWord(symbols);
    w.line = 2;
    return w;
}

// "με 92 €;": a word, the amount's two digits, a space, the sign and a semicolon's dot and tail.
const std::vector<PixelRect> kLine = {glyph(0, 20, 20), glyph(22, 18, 20), glyph(60, 20), glyph(82, 20),
                                      glyph(112, 22), glyph(138, 8, 20), glyph(139, 7, 8)};
const RecognizedWord kWord = lineWord({{"\u03BC", 0, 20}, {"\u03B5", 22, 18}});

TEST(AmountEndSignsTest, TakesTheSignReadWithTheAmount) {
    struct Case {
        const char* name;
        RecognizedWord amount;
        std::vector<RecognizedWord> read;  // the amount and what follows it, read alone
        // Three words where the sign is taken and two where it is not; the check of the return
        // value relies on this.
        std::vector<std::string> after;
    };
    const RecognizedWord digits = lineWord({{"9", 60, 20}, {"2", 82, 20}});
    // The semicolon read, its box over the sign's ink too.
    const RecognizedWord closed = lineWord({{"9", 60, 20}, {"2", 82, 20}, {";", 110, 36}});
    // Makes one word of each text, 20 px wide at x = 60, 85, 110 and 135. These places differ on
    // purpose from the glyphs' own, so a sign read at 110 can be told from its ink at 112.
    const auto readAs = [](std::vector<std::string> texts) {
        std::vector<RecognizedWord> out;
        int x = 60;
        for (const auto& t : texts) out.push_back(lineWord({{t.c_str(), x, 20}})), x += 25;
        return out;
    };
    // In the second case the reading holds no semicolon; it stands in the amount's own word and
    // must end up after the sign, in the new word. The last three cases have a sign in the reading
    // but are refused, as the text around it is not exactly the amount before and closing marks
    // after.
    const std::vector<Case> cases = {
        {"sign and mark left out", digits, {lineWord({{"9", 60, 20}, {"2", 82, 20}}), lineWord({{"\u20AC", 112, 22}, {";", 138, 8}})},
         {"\u03BC\u03B5", "92", "\u20AC;"}},
        {"sign left out before the mark", closed, readAs({"9", "2", "\u20AC"}), {"\u03BC\u03B5", "92", "\u20AC;"}},
        {"the sign read alone", digits, readAs({"9", "2", "\u20AC", ";"}), {"\u03BC\u03B5", "92", "\u20AC;"}},
        {"no sign read", digits, readAs({"9", "2"}), {"\u03BC\u03B5", "92"}},
        {"a letter after the sign", digits, readAs({"9", "2", "\u20AC", "x"}), {"\u03BC\u03B5", "92"}},
        {"the sign read without the amount", digits, readAs({"\u20AC"}), {"\u03BC\u03B5", "92"}},
        {"a letter before the sign", digits, readAs({"9", "a", "\u20AC"}), {"\u03BC\u03B5", "92"}},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> words = {kWord, c.amount};
        std::vector<PixelRect> given;
        const bool taken = AmountEndSigns::readInto(words, kLine, [&](const std::vector<PixelRect>& ink) {
            given = ink;
            return c.read;
        });
        EXPECT_EQ(testing::wordTexts(words), c.after) << c.name;
        EXPECT_EQ(taken, c.after.size() == 3) << c.name;
        // The amount is read with the ink after it, the words before it are not.
        ASSERT_FALSE(given.empty()) << c.name;
        // The first box must be that of the "9", though the line's glyphs start with two letters.
        EXPECT_EQ(given.front(), glyph(60, 20)) << c.name;
        if (taken) {
            EXPECT_EQ(words.back().line, 2) << c.name;
            // The sign's box is its ink, 22 px wide at x = 112, also where readAs placed the
            // reading at x = 110 with a width of 20.
            EXPECT_EQ(words.back().symbols.front().box, glyph(112, 22)) << c.name;
        }
    }
}

// The sign starts 2 px after the last digit, 104 against 102, the same gap as between the digits,
// so it joins their word. In kLine the gap is 10 px and the sign becomes a word of its own.
TEST(AmountEndSignsTest, JoinsASignSetCloseToItsAmount) {
    const std::vector<PixelRect> line = {glyph(60, 20), glyph(82, 20), glyph(104, 22)};
    std::vector<RecognizedWord> words = {lineWord({{"9", 60, 20}, {"2", 82, 20}})};
    EXPECT_TRUE(AmountEndSigns::readInto(words, line, [](const std::vector<PixelRect>&) {
        return std::vector<RecognizedWord>{lineWord({{"9", 60, 20}, {"2", 82, 20}, {"\u20AC", 104, 22}})};
    }));
    EXPECT_EQ(testing::wordTexts(words), (std::vector<std::string>{"92\u20AC"}));
}

TEST(AmountEndSignsTest, ReadsNothingWithoutASignsInkAfterAnAmount) {
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        std::vector<PixelRect> glyphs;
    };
    const RecognizedWord digits = lineWord({{"9", 60, 20}, {"2", 82, 20}});
    // The single digit and the code both have ink 22 px wide starting 10 px after the last digit,
    // just as in kLine, so it is the word itself that rules them out. The far ink starts 48 px
    // after the digits, at 150 against 102.
    const std::vector<Case> cases = {
        {"every glyph read", {kWord, digits}, {glyph(0, 20, 20), glyph(22, 18, 20), glyph(60, 20), glyph(82, 20)}},
        {"only a stop after the digits", {kWord, digits}, {glyph(60, 20), glyph(82, 20), glyph(106, 6, 6)}},
        {"ink far past the digits", {kWord, digits}, {glyph(60, 20), glyph(82, 20), glyph(150, 22)}},
        {"a word, no amount", {kWord}, {glyph(0, 20, 20), glyph(22, 18, 20), glyph(50, 22)}},
        {"one digit", {lineWord({{"9", 60, 20}})}, {glyph(60, 20), glyph(90, 22)}},
        {"a code of a letter and digits", {lineWord({{"B", 50, 20}, {"9", 60, 20}, {"2", 82, 20}})},
         {glyph(50, 8), glyph(60, 20), glyph(82, 20), glyph(112, 22)}},
    };
    for (const auto& c : cases) {
        auto words = c.words;
        int reads = 0;
        // The stub returns no words, so a needless call would leave the texts alone; only the
        // counter can show it.
        EXPECT_FALSE(AmountEndSigns::readInto(words, c.glyphs, [&](const std::vector<PixelRect>&) {
            ++reads;
            return std::vector<RecognizedWord>{};
        })) << c.name;
        EXPECT_EQ(reads, 0) << c.name;
        EXPECT_EQ(testing::wordTexts(words), testing::wordTexts(c.words)) << c.name;
    }
}

} // namespace amountendsigns
} // namespace
} // namespace kelvora
