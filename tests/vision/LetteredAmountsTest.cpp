/*
 * Checks when LetteredAmounts::readInto replaces a word whose digits came back as Greek letters,
 * and when it leaves the word alone. wordsOf builds a reading from a string, both for the words
 * handed in and for what the callback returns as the second reading, so no image is needed. The
 * callback also counts its calls and keeps the characters it was given, which the assertions then
 * check.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/LetteredAmounts.h"

namespace kelvora {
namespace {
namespace letteredamounts {

// One word of the engine, a symbol per UTF-8 character ("_" a word space), 20 px apart.
std::vector<RecognizedWord> wordsOf(const std::string& text) {
    std::vector<RecognizedWord> words(1);
    int x = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = 1;
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte tells the character's length: the euro sign starts with 0xE2, so n is 3
        // and its three bytes stay one symbol.
        if (c >= 0xF0) n = 4;
        else if (c >= 0xE0) n = 3;
        else if (c >= 0xC0) n = 2;
        if (text[i] == '_') {
            words.back().fitToSymbols();
            words.emplace_back();
        } else {
            words.back().symbols.emplace_back(text.substr(i, n), PixelRect{x, 10, 18, 30}, 0.6f);
        }
        // A "_" moves x on too, so words stand 22 px apart where symbols within a word stand 2 px
        // apart.
        x += 20, i += n;
    }
    for (auto& w : words) w.fitToSymbols(), w.confidence = 0.6f, w.line = 4;
    return words;
}

const std::string kEuro = "\u20AC";

TEST(LetteredAmountsTest, ReadsAnAmountReadWithLettersAgainWithFiguresOnly) {
    struct Case {
        const char* name;
        std::string first, again, after;  // "" for `after`: the first reading stands
        int reads;
    };
    // In the rows with 0 reads, `again` is an amount closing with the sign, so the words must be
    // turned down on the first reading, before the callback could offer it.
    const std::vector<Case> cases = {
        {"a one and the sign read as letters", "-\u038A240\u03B5", "-12,40\u20AC", "-12,40\u20AC", 1},
        {"sixes and nines read as thetas", "-\u03B849\u03B8\u03B5", "-64,99\u20AC", "-64,99\u20AC", 1},
        {"no minus", "\u038A20\u03B5", "1,20\u20AC", "1,20\u20AC", 1},
        // Read again, no amount closing with the sign.
        {"no sign read again", "-\u038A240\u03B5", "-12,40", "", 1},
        {"the sign before the amount", "-\u038A240\u03B5", "\u20AC12,40", "", 1},
        {"a stop opening it", "\u038A20\u03B5", ".120\u20AC", "", 1},
        {"far more symbols", "\u038A20\u03B5", "1,20,00,00\u20AC", "", 1},
        // Not read again.
        {"letters after the digits only", "10\u03BA\u03BC", "10\u20AC", "", 0},
        {"a word before the figure", "\u0394\u03B5\u03BA12", "12\u20AC", "", 0},
        {"one digit", "\u0392\u03B9\u20AC", "1\u20AC", "", 0},
        {"two words", "\u03B8_2,40", "2,40\u20AC", "", 0},
    };
    for (const auto& c : cases) {
        auto words = wordsOf(c.first);
        int reads = 0;
        std::string allowed;
        const bool taken = LetteredAmounts::readInto(words, kEuro, [&](const std::string& characters) {
            ++reads, allowed = characters;
            return wordsOf(c.again);
        });
        EXPECT_EQ(reads, c.reads) << c.name;
        EXPECT_EQ(taken, !c.after.empty()) << c.name;
        EXPECT_EQ(testing::wordTexts(words), testing::wordTexts(wordsOf(c.after.empty() ? c.first : c.after))) << c.name;
        if (reads) {
            EXPECT_NE(allowed.find(kEuro), std::string::npos) << c.name;
            // Epsilon is what the sign was misread as; were it allowed, the second reading could
            // repeat the mistake.
            EXPECT_EQ(allowed.find("\u03B5"), std::string::npos) << c.name;
        }
        if (taken) {
            EXPECT_EQ(words.front().line, 4) << c.name;
        }
    }
}

TEST(LetteredAmountsTest, ReadsNothingWhereTheLocaleSetsNoSignAfterAmounts) {
    auto words = wordsOf("-\u038A240\u03B5");
    // An empty sign must end the call before a second reading; the callback fails the test if it
    // runs.
    EXPECT_FALSE(LetteredAmounts::readInto(words, "", [](const std::string&) {
        ADD_FAILURE() << "read again";
        return std::vector<RecognizedWord>{};
    }));
}

} // namespace letteredamounts
} // namespace
} // namespace kelvora
