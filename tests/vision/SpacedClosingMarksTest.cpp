/*
 * Checks where SpacedClosingMarks::split cuts a closing mark off a word, judged by the blank
 * ground before it in the drawn ink. expectSplits draws a case's blocks, makes one engine word of
 * its symbol boxes, splits that label in place and compares the texts. The first test sets the
 * closingMarks flag and covers question marks and colons; the second clears it, where an ellipsis
 * is still cut off but a spaced question mark stays.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/PixPtr.h"
#include "vision/text/SpacedClosingMarks.h"

namespace kelvora {
namespace {
namespace spacedClosingMarksTest {

using testing::engineWord;
using testing::operator+;
using testing::SymbolAt;
using Marks = std::vector<PixelRect>;

// Glyphs 30 px tall from y = 10: a capital's stem at x = 10 and a small letter 6 px after it.
const Marks letters = {{10, 10, 4, 30}, {20, 20, 10, 20}};
Marks question(int x) { return {{x, 10, 8, 18}, {x + 2, 34, 4, 6}}; }
Marks colon(int x) { return {{x, 20, 4, 4}, {x, 34, 4, 4}}; }
// A single ellipsis symbol covers these three separate pieces of ink, 20 px from the first dot's
// left edge to the last one's right.
Marks dots(int x) { return {{x, 36, 4, 4}, {x + 8, 36, 4, 4}, {x + 16, 36, 4, 4}}; }

struct Case {
    const char* name;
    Marks drawn;
    std::vector<SymbolAt> read;
    std::vector<std::string> expected;
};

std::vector<std::string> texts(const std::vector<RecognizedWord>& label) {
    std::vector<std::string> out;
    for (const auto& w : label) out.push_back(w.text);
    return out;
}

void expectSplits(const std::vector<Case>& cases, bool closingMarks) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PixPtr pix = testing::inkBlocks(80, 50, c.drawn);
        std::vector<RecognizedWord> label = {engineWord(c.read)};
        SpacedClosingMarks::split(label, pix.get(), closingMarks);
        EXPECT_EQ(texts(label), c.expected);
    }
}

TEST(SpacedClosingMarksTest, APlainlySpacedMarkClosingAWordIsAWordOfItsOwn) {
    // The small letter's ink ends at x = 30, so a mark at 44 leaves 14 px against the 6 px between
    // the letters and is cut off; at 36 it leaves the same 6 px and stays. A letter boxed at 34 to
    // 40 lies on blank ground, and its word stays whole.
    const std::vector<Case> cases = {
        {"a question mark a narrow space off", letters + question(44), {{"M", 10, 4}, {"o", 20, 10}, {"?", 44, 8}}, {"Mo", "?"}},
        {"a colon", letters + colon(44), {{"R", 10, 4}, {"E", 20, 10}, {":", 44, 4}}, {"RE", ":"}},
        {"after one glyph", Marks{{10, 10, 16, 30}} + question(34), {{"\u20AC", 10, 16}, {"?", 34, 8}}, {"\u20AC", "?"}},
        {"set as close as the word's letters", letters + question(36), {{"M", 10, 4}, {"o", 20, 10}, {"?", 36, 8}}, {"Mo?"}},
        {"the glyph before it boxed off any ink", letters + question(44), {{"M", 10, 4}, {"o", 34, 6}, {"?", 44, 8}}, {"Mo?"}},
        {"a colon within the word", letters + colon(36) + Marks{{46, 10, 4, 30}},
         {{"1", 10, 4}, {"4", 20, 10}, {":", 36, 4}, {"3", 46, 4}}, {"14:3"}},
    };
    expectSplits(cases, true);
}

TEST(SpacedClosingMarksTest, AnEllipsisSetOffIsAWordOfItsOwnWhereOnlyEllipsesAreSplit) {
    // The drifted box, x 14 to 24, still overlaps the small letter's ink from 20 on, so the gap
    // can be measured.
    const std::vector<Case> cases = {
        {"a word space before it", letters + dots(44), {{"b", 10, 4}, {"t", 20, 10}, {"\u2026", 44, 20}}, {"bt", "\u2026"}},
        {"the letter's box drifted off its ink", letters + dots(44), {{"b", 4, 4}, {"t", 14, 10}, {"\u2026", 44, 20}}, {"bt", "\u2026"}},
        {"set against the word", letters + dots(36), {{"b", 10, 4}, {"t", 20, 10}, {"\u2026", 36, 20}}, {"bt\u2026"}},
        {"a spaced question mark stays", letters + question(44), {{"M", 10, 4}, {"o", 20, 10}, {"?", 44, 8}}, {"Mo?"}},
    };
    expectSplits(cases, false);
}

} // namespace spacedClosingMarksTest
} // namespace
} // namespace kelvora
