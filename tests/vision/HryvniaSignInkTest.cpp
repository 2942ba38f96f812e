#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Text.h"
#include "vision/InkBlocks.h"
#include "vision/text/HryvniaSignInk.h"

namespace kelvora {
namespace {
namespace hryvniaSignInkTest {

// Signs 28 px tall and 20 wide at x = 110 on the baseline y = 40, drawn as blocks, with the
// two bars across their middle. The euro: a bowl open to the right, its back at the left.
constexpr int signX = 110;
std::vector<PixelRect> at(std::vector<PixelRect> blocks) {
    for (auto& b : blocks) b.x += signX;
    return blocks;
}
std::vector<PixelRect> euroInk() {
    return at({{4, 12, 16, 4}, {4, 12, 4, 28}, {4, 36, 16, 4}, {16, 12, 4, 6}, {16, 34, 4, 6}, {0, 22, 14, 3}, {0, 28, 14, 3}});
}
// The hryvnia: an upper curve coming down at the right, a spine, a lower curve at the left.
std::vector<PixelRect> hryvniaInk() {
    return at({{2, 12, 16, 4}, {14, 12, 4, 14}, {2, 24, 16, 4}, {2, 24, 4, 14}, {2, 36, 16, 4}, {0, 20, 20, 3}, {0, 30, 20, 3}});
}

// Symbols 12 px wide, 16 apart, ending before `right`, drawn into `marks` as read.
void place(RecognizedWord& w, std::vector<PixelRect>& marks, const std::string& text, int right) {
    const auto symbols = text::codePoints(text);
    int x = right - 16 * static_cast<int>(symbols.size());
    for (char32_t ch : symbols) {
        const PixelRect box{x, 12, 12, 28};
        w.symbols.push_back({text::fromCodePoints(std::u32string(1, ch)), box, 0.9f});
        marks.push_back(box);
        x += 16;
    }
}

TEST(HryvniaSignInkTest, TheBackOfTheSignTellsTheEuroFromTheHryvnia) {
    struct Case {
        const char* name;
        bool euroDrawn;
        std::vector<const char*> read;  // the engine's words: before the sign's, the sign's
        const char* expected;
    };
    const Case cases[] = {
        {"a euro read as the hryvnia", true, {"36,00", "\u20B4"}, "36,00 \u20AC"},
        {"run into the amount", true, {"", "36\u20B4"}, " 36\u20AC"},
        {"a hryvnia read as the euro", false, {"36,00", "\u20AC"}, "36,00 \u20B4"},
        {"a hryvnia stays", false, {"36,00", "\u20B4"}, "36,00 \u20B4"},
        {"a euro stays", true, {"36,00", "\u20AC"}, "36,00 \u20AC"},
        {"beside no figure the sign stays", true, {"\u0446\u0456\u043D\u0430", "\u20B4"}, "\u0446\u0456\u043D\u0430 \u20B4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto marks = c.euroDrawn ? euroInk() : hryvniaInk();
        std::vector<RecognizedWord> words(2);
        place(words[0], marks, c.read[0], signX - 22);
        std::string sign = c.read[1];
        const std::string tail = sign.substr(sign.size() - 3);
        place(words[1], marks, sign.substr(0, sign.size() - 3), signX - 4);
        words[1].symbols.push_back({tail, {signX, 12, 20, 28}, 0.9f});
        for (auto& w : words) w.fitToSymbols();
        const PixPtr gray = testing::inkBlocks(signX + 40, 60, marks);
        HryvniaSignInk::mend(words, gray.get());
        EXPECT_EQ(words[0].text + " " + words[1].text, c.expected);
    }
}

TEST(HryvniaSignInkTest, SmallLettersAsTallAsTheAmountsDigitsAreTheHryvniaSign) {
    struct Case {
        const char* name;
        const char* before;                  // the word before the sign's
        std::vector<const char*> letters;    // the sign's word, a symbol each
        bool small;                          // drawn at the x-height, not as the sign
        const char* expected;
    };
    const Case cases[] = {
        {"read as one letter", "25", {"\u0441"}, false, "25 \u20B4"},
        {"read as two letters", "1049,99", {"\u0441", "\u0435"}, false, "1049,99 \u20B4"},
        {"read as a small ve", "25", {"\u0432"}, false, "25 \u20B4"},
        {"a small ve stays", "25", {"\u0432"}, true, "25 \u0432"},
        {"a small letter stays", "25", {"\u0441"}, true, "25 \u0441"},
        {"after a word it stays", "\u0446\u0456\u043D\u0430", {"\u0441"}, false, "\u0446\u0456\u043D\u0430 \u0441"},
        {"other letters stay", "25", {"\u0431"}, false, "25 \u0431"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PixelRect> marks = c.small ? std::vector<PixelRect>{{signX, 20, 14, 20}} : hryvniaInk();
        std::vector<RecognizedWord> words(2);
        place(words[0], marks, c.before, signX - 22);
        const int width = 20 / static_cast<int>(c.letters.size());
        for (std::size_t k = 0; k < c.letters.size(); ++k)
            words[1].symbols.push_back({c.letters[k], {signX + width * static_cast<int>(k), 12, width, 28}, 0.9f});
        for (auto& w : words) w.fitToSymbols();
        const PixPtr gray = testing::inkBlocks(signX + 40, 60, marks);
        HryvniaSignInk::mend(words, gray.get());
        EXPECT_EQ(words[0].text + " " + words[1].text, c.expected);
    }
}

TEST(HryvniaSignInkTest, ACapitalTheAtSignOrASixWithTheHryvniasBackAfterAnAmountIsTheSign) {
    struct Case {
        const char* name;
        const char* before;  // the word before the sign's
        const char* sign;    // the sign as read
        bool hryvniaDrawn;   // else a curve whose back is at its left, as a capital Ukrainian Ye's
        bool mark;           // a question mark closes the sign's word
        const char* expected;
    };
    const Case cases[] = {
        {"a capital Ye", "25", "\u0404", true, true, "25 \u20B4?"},
        {"the at sign", "2160", "@", true, true, "2160 \u20B4?"},
        {"a six", "25", "6", true, false, "25 \u20B4"},
        {"a small letter before a mark", "25", "\u0454", true, true, "25 \u20B4?"},
        {"a capital Ye drawn as one stays", "25", "\u0404", false, false, "25 \u0404"},
        {"a six drawn as one stays", "25", "6", false, false, "25 6"},
        {"after a word it stays", "\u0437\u0430", "\u0404", true, true, "\u0437\u0430 \u0404?"},
    };
    // A Ye's curve: a bowl open to the right with one bar, its back at the left.
    const std::vector<PixelRect> ye = at({{4, 12, 16, 4}, {0, 12, 4, 28}, {4, 36, 16, 4}, {0, 24, 14, 3}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PixelRect> marks = c.hryvniaDrawn ? hryvniaInk() : ye;
        std::vector<RecognizedWord> words(2);
        place(words[0], marks, c.before, signX - 22);
        words[1].symbols.push_back({c.sign, {signX, 12, 20, 28}, 0.9f});
        if (c.mark) {
            words[1].symbols.push_back({"?", {signX + 24, 12, 8, 28}, 0.9f});
            marks.push_back({signX + 24, 34, 5, 6});
            marks.push_back({signX + 24, 14, 7, 14});
        }
        for (auto& w : words) w.fitToSymbols();
        const PixPtr gray = testing::inkBlocks(signX + 50, 60, marks);
        HryvniaSignInk::mend(words, gray.get());
        EXPECT_EQ(words[0].text + " " + words[1].text, c.expected);
    }
}

TEST(HryvniaSignInkTest, TheSignRunIntoItsAmountIsToldAsAfterIt) {
    struct Case {
        const char* name;
        const char* amount;                // the amount's symbols read before the sign's
        std::vector<const char*> sign;     // the sign's symbols, run into the amount's word
        bool hryvniaDrawn;                 // else a six's curve, its back at the left
        bool apart;                        // the sign stands a word's space off the digits
        const char* expected;
    };
    const Case cases[] = {
        {"a letter and a two", "180", {"\u0435", "2"}, true, true, "180 \u20B4"},
        {"a six a space off", "25", {"6"}, true, true, "25 \u20B4"},
        {"a six set close is a digit", "25", {"6"}, true, false, "256"},
        {"a six drawn as one stays", "25", {"6"}, false, true, "256"},
    };
    const std::vector<PixelRect> six = at({{4, 12, 16, 4}, {0, 12, 4, 28}, {4, 36, 16, 4}, {16, 26, 4, 12}, {4, 24, 14, 3}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PixelRect> marks = c.hryvniaDrawn ? hryvniaInk() : six;
        std::vector<RecognizedWord> words(1);
        place(words[0], marks, c.amount, c.apart ? signX - 22 : signX);
        const int width = 20 / static_cast<int>(c.sign.size());
        for (std::size_t k = 0; k < c.sign.size(); ++k)
            words[0].symbols.push_back({c.sign[k], {signX + width * static_cast<int>(k), 12, width, 28}, 0.9f});
        words[0].fitToSymbols();
        const PixPtr gray = testing::inkBlocks(signX + 40, 60, marks);
        HryvniaSignInk::mend(words, gray.get());
        std::string read;
        for (const auto& w : words) read += (read.empty() ? "" : " ") + w.text;
        EXPECT_EQ(read, c.expected);
    }
}

TEST(HryvniaSignInkTest, AHookOverADotAfterTheSignIsAQuestionMark) {
    struct Case {
        const char* name;
        std::vector<const char*> read;  // after the sign, a symbol each
        bool hook;                      // drawn as a hook over a dot, else a figure on the line and a dot
        const char* expected;
    };
    const Case cases[] = {
        {"read as a two and a stop", {"2", "."}, true, "25 \u20B4?"},
        {"read as a seven", {"7"}, true, "25 \u20B4?"},
        {"a figure on the line stays", {"2", "."}, false, "25 \u20B42."},
        {"other readings stay", {"?", "."}, true, "25 \u20B4?."},
    };
    const std::vector<PixelRect> hook = {{134, 12, 8, 4}, {140, 12, 4, 12}, {136, 22, 6, 8}};
    const std::vector<PixelRect> two = {{134, 12, 8, 4}, {140, 12, 4, 14}, {134, 24, 4, 16}, {134, 36, 10, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto marks = hryvniaInk();
        const auto& upper = c.hook ? hook : two;
        marks.insert(marks.end(), upper.begin(), upper.end());
        marks.push_back({c.hook ? 136 : 147, 35, 5, 5});
        std::vector<RecognizedWord> words(2);
        place(words[0], marks, "25", signX - 22);
        words[1].symbols.push_back({"\u20B4", {signX, 12, 20, 28}, 0.9f});
        words[1].symbols.push_back({c.read[0], {134, 12, 10, 28}, 0.9f});
        if (c.read.size() > 1) words[1].symbols.push_back({c.read[1], {c.hook ? 136 : 147, 35, 5, 5}, 0.9f});
        for (auto& w : words) w.fitToSymbols();
        const PixPtr gray = testing::inkBlocks(signX + 60, 60, marks);
        HryvniaSignInk::mend(words, gray.get());
        EXPECT_EQ(words[0].text + " " + words[1].text, c.expected);
    }
}

} // namespace hryvniaSignInkTest
} // namespace
} // namespace kelvora
