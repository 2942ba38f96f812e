/*
 * Tests the second reading of a mark that gave one Hebrew letter though it is wide enough for two.
 * worthReading judges the first words and the mark's shape; read asks a callback for words at a
 * size factor, starting at 1.0, and returns a joined pair or nothing. A short word list and canned
 * readings stand in for the dictionary and the model.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vision/text/HebrewJoinedLetters.h"

namespace kelvora {
namespace joined_letters {
namespace {

// One word of `letters` side by side, right to left, on the mark `box`.
RecognizedWord wordOf(const std::vector<std::string>& letters, float confidence, const PixelRect& box = {60, 460, 43, 31}) {
    RecognizedWord w;
    int x = box.right();
    // The max keeps an empty list from dividing by zero. Integer division can leave a strip at the
    // left: two letters on 43 px get 21 each, at x = 82 and x = 61, so the word's box is set to
    // the whole mark instead.
    const int width = box.width / static_cast<int>(std::max<std::size_t>(letters.size(), 1));
    for (const auto& l : letters) {
        x -= width;
        w.symbols.push_back({l, {x, box.y, width, box.height}, confidence});
    }
    w.box = box, w.confidence = confidence, w.line = 3;
    w.rejoinText();
    return w;
}

const std::string lamed = "\u05DC", alef = "\u05D0", shin = "\u05E9", yod = "\u05D9";
const PixelRect wideMark{60, 460, 43, 31}, narrowMark{60, 460, 25, 31};

// Alef with yod and shin with lamed are known here too, so the cases that refuse them rest on
// another rule than the word list.
bool known(const std::string& word) { return word == lamed + alef || word == alef + yod || word == shin + lamed; }

TEST(HebrewJoinedLettersTest, OneLetterOnAWideMarkIsWorthReading) {
    struct Case {
        const char* name;
        std::vector<RecognizedWord> words;
        PixelRect mark;
        bool worth;
    };
    const std::vector<Case> cases = {
        {"one letter, wide mark", {wordOf({alef}, 1.0f)}, wideMark, true},
        {"one letter, narrow mark", {wordOf({alef}, 1.0f)}, narrowMark, false},
        {"two letters already", {wordOf({lamed, alef}, 1.0f)}, wideMark, false},
        {"a figure", {wordOf({"8"}, 1.0f)}, wideMark, false},
        {"nothing read", {}, wideMark, false},
    };
    for (const auto& c : cases) EXPECT_EQ(HebrewJoinedLetters::worthReading(c.words, c.mark), c.worth) << c.name;
}

TEST(HebrewJoinedLettersTest, AKnownPairReadAsAWordStands) {
    // A lone alef at full confidence: being sure of it does not prevent the second look, and a
    // pair without it is refused.
    const std::vector<RecognizedWord> before{wordOf({alef}, 1.0f)};
    struct Case {
        const char* name;
        std::vector<RecognizedWord> own, other;  // read at the mark's own size, and at another
        const char* taken;                       // nullptr: none
    };
    const auto pair = [](const std::vector<std::string>& letters, float confidence) {
        return std::vector<RecognizedWord>{wordOf(letters, confidence)};
    };
    const std::vector<Case> cases = {
        {"known pair, sure", pair({lamed, alef}, 0.93f), pair({lamed, alef}, 0.93f), "\u05DC\u05D0"},
        {"known pair, doubted", pair({lamed, alef}, 0.1f), pair({lamed, alef}, 0.1f), nullptr},
        {"unknown pair", pair({alef, lamed}, 0.93f), pair({alef, lamed}, 0.93f), nullptr},
        {"without the letter read first", pair({shin, lamed}, 0.93f), pair({shin, lamed}, 0.93f), nullptr},
        {"the letter alone again", pair({alef}, 0.99f), pair({alef}, 0.99f), nullptr},
        // A geresh joined to its letter ("ב׳") reads as a yod.
        {"a yod beside it", pair({alef, yod}, 0.93f), pair({alef, yod}, 0.93f), nullptr},
        {"a figure in it", pair({"7", alef}, 0.93f), pair({"7", alef}, 0.93f), nullptr},
        {"two words", {wordOf({lamed}, 0.93f), wordOf({alef}, 0.93f)}, {wordOf({lamed}, 0.93f), wordOf({alef}, 0.93f)}, nullptr},
        {"nothing", {}, {}, nullptr},
        // A bold serif "לא" reads as its alef alone, or as nothing, at its own size.
        {"the alef alone at its size", pair({alef}, 0.54f), pair({lamed, alef}, 0.57f), "\u05DC\u05D0"},
        {"nothing at its size", {}, pair({lamed, alef}, 0.56f), "\u05DC\u05D0"},
        {"the pair at its size", pair({lamed, alef}, 0.6f), pair({shin, lamed}, 0.9f), "\u05DC\u05D0"},
        {"no size reads a known pair", pair({alef}, 0.54f), pair({alef, lamed}, 0.9f), nullptr},
    };
    for (const auto& c : cases) {
        std::vector<double> asked;
        const auto w = HebrewJoinedLetters::read(before, wideMark, [&](double factor) {
            asked.push_back(factor);
            // Every factor but 1.0 gets the same `other` reading, so the test does not fix which
            // further sizes are tried.
            return factor == 1.0 ? c.own : c.other;
        }, known);
        // Asserted, not merely expected: a word returned where `taken` is null would otherwise be
        // compared with a null string below.
        ASSERT_EQ(w.has_value(), c.taken != nullptr) << c.name;
        ASSERT_FALSE(asked.empty()) << c.name;
        EXPECT_EQ(asked.front(), 1.0) << c.name;
        if (!w) continue;
        EXPECT_EQ(w->text, c.taken) << c.name;
        EXPECT_EQ(w->line, 3) << c.name;
        // The full 43 px, although two symbols of 21 px cover only 42.
        EXPECT_EQ(w->box.width, wideMark.width) << c.name;
    }
}

TEST(HebrewJoinedLettersTest, ANarrowMarkIsNotReadAgain) {
    bool asked = false;
    // The callback offers a sure, known pair that contains the alef, so the refusal comes from the
    // mark, 25 px wide and 31 px tall, before anything is read.
    const auto w = HebrewJoinedLetters::read({wordOf({alef}, 1.0f, narrowMark)}, narrowMark, [&](double) {
        asked = true;
        return std::vector<RecognizedWord>{wordOf({lamed, alef}, 0.93f, narrowMark)};
    }, known);
    EXPECT_FALSE(w.has_value());
    EXPECT_FALSE(asked);
}

} // namespace
} // namespace joined_letters
} // namespace kelvora
