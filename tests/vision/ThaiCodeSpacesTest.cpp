/*
 * Checks when ThaiCodeSpaces::join closes the gap between neighbouring words of a label and when
 * it keeps them apart. Labels are built from words with chosen ink edges, joined in place, then
 * compared by their texts. What the glyphs are matters as well as the width of the gap between
 * them. Two further tests pin what a joined word carries over and what happens when the ink is
 * unknown.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/Text.h"
#include "vision/text/ThaiCodeSpaces.h"

namespace kelvora {
namespace {
namespace codespaces {

// A word of `text` whose ink runs from x to `right`, `height` px tall, one symbol per code point.
RecognizedWord wordOf(const std::string& text, int x, int right, int height = 30) {
    RecognizedWord w;
    const auto cps = text::codePoints(text);
    // The text must hold at least one code point, as its count is the divisor. The division rounds
    // down: seven code points over 90 px get 12 px each and end 6 px short of the right edge.
    const int each = (right - x) / static_cast<int>(cps.size());
    for (std::size_t k = 0; k < cps.size(); ++k)
        w.symbols.push_back({text::fromCodePoints(std::u32string(1, cps[k])), {x + static_cast<int>(k) * each, 100, each, height}, 0.9f});
    w.confidence = 0.9f;
    // The word's text is never set by hand here, so this call has to derive it from the symbols,
    // which must be filled in first.
    w.fitToSymbols();
    w.inkLeft = x;
    // Set from the argument rather than the last symbol, whose box may stop short after rounding.
    w.inkRight = right;
    return w;
}

std::vector<std::string> textsOf(const std::vector<RecognizedWord>& label) {
    std::vector<std::string> out;
    for (const auto& w : label) out.push_back(w.text);
    return out;
}

TEST(ThaiCodeSpacesTest, JoinsTheGlyphsOfOneCodeAndKeepsWordSpaces) {
    struct Case {
        const char* name;
        // The gap is the next word's x less this one's right edge: M to B is 106 - 100 = 6 px and
        // joins, while 420 to M is 10 px and stays a space. A 5 px gap joins a percent sign to its
        // figure but not GB to 12.
        std::vector<RecognizedWord> label;
        std::vector<std::string> expected;
    };
    // Figures and capitals 30 px tall: a word space leaves 10 px or more between their ink.
    const std::vector<Case> cases = {
        {"a unit's capitals", {wordOf("420", 0, 60), wordOf("M", 70, 100), wordOf("B", 106, 125), wordOf("หรือไม่", 140, 230)},
         {"420", "MB", "หรือไม่"}},
        {"a code's capitals", {wordOf("4K", 0, 40), wordOf("H", 50, 75), wordOf("DR", 81, 120)}, {"4K", "HDR"}},
        {"a number's figures", {wordOf("21", 0, 40), wordOf("2", 47, 65)}, {"212"}},
        {"a percent sign", {wordOf("71", 0, 40), wordOf("%", 45, 70)}, {"71%"}},
        {"a word space", {wordOf("4G", 0, 40), wordOf("LTE", 50, 110)}, {"4G", "LTE"}},
        {"a spaced percent sign", {wordOf("71", 0, 40), wordOf("%", 52, 77)}, {"71", "%"}},
        // A unit's descender makes its box no taller an em.
        {"a unit with a descender", {wordOf("142", 0, 60), wordOf("bpm", 69, 120, 40)}, {"142", "bpm"}},
        // A unit's small letters after a figure keep their space however narrow a serif sets it.
        {"a unit after a figure", {wordOf("3.2", 0, 40), wordOf("kWh", 45, 90)}, {"3.2", "kWh"}},
        {"a capital after a figure", {wordOf("12", 0, 40), wordOf("GB", 45, 90)}, {"12", "GB"}},
        {"a Thai word after a figure", {wordOf("3", 0, 20), wordOf("ตอน", 22, 80)}, {"3", "ตอน"}},
        {"a bracket", {wordOf("(86", 0, 50), wordOf("%)", 52, 80)}, {"(86", "%)"}},
        {"a percent sign first", {wordOf("%", 0, 20), wordOf("5", 24, 40)}, {"%", "5"}},
        {"boxes that overlap", {wordOf("M", 0, 30), wordOf("B", 25, 50)}, {"M", "B"}},
    };
    for (const auto& c : cases) {
        // Joining edits the label in place, so each case works on a copy of its constant row.
        auto label = c.label;
        ThaiCodeSpaces::join(label);
        EXPECT_EQ(textsOf(label), c.expected) << c.name;
    }
}

TEST(ThaiCodeSpacesTest, AJoinedWordSpansBothAndKeepsTheLesserConfidence) {
    std::vector<RecognizedWord> label{wordOf("M", 75, 100), wordOf("B", 106, 125)};
    label[1].confidence = 0.6f;
    ThaiCodeSpaces::join(label);
    ASSERT_EQ(label.size(), 1u);
    // The box runs from M's left edge at 75 to B's right edge at 125, which makes it 50 px wide
    // with the 6 px gap included.
    EXPECT_EQ(label[0].box, (PixelRect{75, 100, 50, 30}));
    EXPECT_EQ(label[0].inkLeft, 75);
    EXPECT_EQ(label[0].inkRight, 125);
    EXPECT_FLOAT_EQ(label[0].confidence, 0.6f);
    EXPECT_EQ(label[0].symbols.size(), 2u);
}

TEST(ThaiCodeSpacesTest, LeavesWordsOfUnknownInkApart) {
    std::vector<RecognizedWord> label{wordOf("M", 75, 100), wordOf("B", 106, 125)};
    // Equal ink edges of zero mark the ink as unknown. The boxes still lie 6 px apart, as in the
    // pair that joins above, so boxes alone must not be enough to join.
    label[1].inkLeft = label[1].inkRight = 0;
    ThaiCodeSpaces::join(label);
    EXPECT_EQ(textsOf(label), (std::vector<std::string>{"M", "B"}));
}

} // namespace codespaces
} // namespace
} // namespace kelvora
