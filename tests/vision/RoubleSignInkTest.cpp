#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "support/Text.h"
#include "vision/InkBlocks.h"
#include "vision/text/RoubleSignInk.h"

namespace kelvora {
namespace {
namespace roubleSignInkTest {

// An Er 28 px tall at x = 80 on the baseline y = 40: a stem and a bowl at its top right.
std::vector<PixelRect> er() { return {{80, 12, 5, 28}, {80, 12, 14, 4}, {90, 12, 4, 14}, {80, 24, 14, 4}}; }
// The rouble sign's bar across the Er's stem, below its bowl.
const PixelRect kBar{76, 31, 14, 3};
std::vector<PixelRect> barredEr() {
    auto marks = er();
    marks.push_back(kBar);
    return marks;
}

// A glyph per code point of `amount`, 12 px wide and 16 apart from `x`, read into `w` and drawn
// into `marks`.
void addAmount(RecognizedWord& w, std::vector<PixelRect>& marks, const std::string& amount, int x) {
    const auto digits = text::codePoints(amount);
    for (std::size_t k = 0; k < digits.size(); ++k) {
        const PixelRect box{x + 16 * static_cast<int>(k), 12, 12, 28};
        w.symbols.push_back({text::fromCodePoints(std::u32string(1, digits[k])), box, 0.9f});
        marks.push_back(box);
    }
}

TEST(RoubleSignInkTest, AnErCrossedByABarAfterAnAmountIsTheRoubleSign) {
    struct Case {
        const char* name;
        std::vector<PixelRect> sign;   // the Er's own ink, added to er()
        std::vector<const char*> read;  // the engine's words: the amount, the sign's, what follows
        const char* expected;
    };
    const PixelRect foot{77, 38, 11, 2};
    const Case cases[] = {
        {"a bar below the bowl", {kBar}, {"400", "\u0420?"}, "400 \u20BD?"},
        {"read as a Latin P", {kBar}, {"400", "P"}, "400 \u20BD"},
        {"a plain Er stays", {}, {"400", "\u0420?"}, "400 \u0420?"},
        {"a serif's foot is no bar", {foot}, {"400", "\u0420"}, "400 \u0420"},
        {"not after an amount", {kBar}, {"\u0442\u043E", "\u0420"}, "\u0442\u043E \u0420"},
        {"a letter of a word", {kBar}, {"400", "\u0420\u0423"}, "400 \u0420\u0423"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto marks = er();
        marks.insert(marks.end(), c.sign.begin(), c.sign.end());
        // The amount's digits before the sign, its word's other symbols after it.
        std::vector<RecognizedWord> words(2);
        addAmount(words[0], marks, c.read[0], 10);
        const auto second = text::codePoints(c.read[1]);
        for (std::size_t k = 0; k < second.size(); ++k) {
            const PixelRect box{80 + 22 * static_cast<int>(k), 12, k == 0 ? 14 : 16, 28};
            words[1].symbols.push_back({text::fromCodePoints(std::u32string(1, second[k])), box, 0.9f});
            if (k > 0) marks.push_back(second[k] == U'?' ? PixelRect{box.x, 34, 4, 6} : box);
        }
        for (auto& w : words) w.fitToSymbols();
        const PixPtr gray = testing::inkBlocks(160, 60, marks);
        RoubleSignInk::mend(words, gray.get());
        EXPECT_EQ(words[0].text + " " + words[1].text, c.expected);
    }
}

TEST(RoubleSignInkTest, AnErCrossedByABarOpeningALineIsTheRoubleSign) {
    struct Case {
        const char* name;
        bool barred;
        const char* second;  // the symbol read after the Er, in its word
        const char* expected;
    };
    const Case cases[] = {
        {"after a wrapped amount", true, "?", "\u20BD?"},
        {"a plain Er stays", false, "?", "\u0420?"},
        {"a letter of a word stays", true, "\u0423", "\u0420\u0423"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto marks = c.barred ? barredEr() : er();
        std::vector<RecognizedWord> words(1);
        words[0].symbols.push_back({"\u0420", {80, 12, 14, 28}, 0.9f});
        const bool mark = std::string(c.second) == "?";
        words[0].symbols.push_back({c.second, {102, 12, 16, 28}, 0.9f});
        marks.push_back(mark ? PixelRect{102, 34, 4, 6} : PixelRect{102, 12, 16, 28});
        words[0].fitToSymbols();
        const PixPtr gray = testing::inkBlocks(160, 60, marks);
        RoubleSignInk::mend(words, gray.get());
        EXPECT_EQ(words[0].text, c.expected);
    }
}

TEST(RoubleSignInkTest, ASignSetTightAfterAnAmountIsTheSignItsInkDraws) {
    // A question mark's hook, ending above its dot.
    const std::vector<PixelRect> hook = {{80, 12, 14, 4}, {90, 12, 4, 12}, {84, 22, 10, 4}, {84, 22, 4, 8}, {84, 36, 4, 4}};
    struct Case {
        const char* name;
        std::vector<PixelRect> sign;
        const char* read;
        const char* expected;
    };
    const Case cases[] = {
        {"a barred Er read as a question mark", barredEr(), "?", "57\u20BD"},
        {"a plain Er read as a question mark", er(), "?", "57?"},
        {"a question mark", hook, "?", "57?"},
        {"a barred Er read as the Er", barredEr(), "\u0420", "57\u20BD"},
        {"a plain Er", er(), "\u0420", "57\u0420"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto marks = c.sign;
        std::vector<RecognizedWord> words(1);
        addAmount(words[0], marks, "57", 40);
        words[0].symbols.push_back({c.read, {78, 12, 16, 28}, 0.9f});
        words[0].fitToSymbols();
        const PixPtr gray = testing::inkBlocks(160, 60, marks);
        RoubleSignInk::mend(words, gray.get());
        EXPECT_EQ(words[0].text, c.expected);
    }
}

} // namespace roubleSignInkTest
} // namespace
} // namespace kelvora
