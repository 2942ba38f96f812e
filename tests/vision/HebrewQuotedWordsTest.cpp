#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vision/text/HebrewQuotedWords.h"

namespace kelvora {
namespace {

// Letters 20 tall standing on y = 40; a quote's pair of strokes hangs from their top.
TEST(HebrewQuotedWordsTest, AnOpeningQuoteIsTheShortWidePieceHangingAtTheWordsStart) {
    const PixelRect quote{100, 20, 12, 8};
    struct Case {
        const char* name;
        std::vector<PixelRect> glyphs;
        bool twin;
        std::optional<std::size_t> found;
    };
    const std::vector<Case> cases = {
        {"before the first letter", {{20, 20, 18, 20}, {40, 14, 18, 26}, {60, 20, 18, 20}, quote}, true, 3},
        {"after a prefix letter", {{20, 20, 18, 20}, {40, 20, 18, 20}, {80, 14, 18, 26}, {58, 20, 12, 8}}, true, 3},
        {"its ink not two strokes", {{20, 20, 18, 20}, {40, 14, 18, 26}, {60, 20, 18, 20}, quote}, false, std::nullopt},
        // A yod hangs too, but is narrower.
        {"a yod", {{20, 20, 18, 20}, {40, 20, 18, 20}, {60, 20, 7, 10}}, true, std::nullopt},
        // A piece standing on the line is a letter's.
        {"a letter's foot", {{20, 20, 18, 20}, {40, 20, 18, 20}, {60, 30, 12, 10}}, true, std::nullopt},
        {"after two letters", {{20, 20, 18, 20}, {58, 20, 12, 8}, {72, 20, 18, 20}, {92, 20, 18, 20}}, true, std::nullopt},
    };
    for (const auto& c : cases) {
        std::vector<PixelRect> asked;
        const auto found = HebrewQuotedWords::openingQuote(c.glyphs, 20, [&](const PixelRect& ink) {
            asked.push_back(ink);
            return c.twin;
        });
        EXPECT_EQ(found, c.found) << c.name;
        if (c.found) {
            ASSERT_EQ(asked.size(), 1u) << c.name;
            EXPECT_EQ(asked[0], c.glyphs[*c.found]) << c.name;
        }
    }
}

TEST(HebrewQuotedWordsTest, LatinBesideAQuoteMayBeAQuotedHebrewWord) {
    const std::vector<std::pair<const char*, std::optional<bool>>> cases = {
        {"\u201DTHY", true}, {"\"Tey", true}, {"\u201CTEN", true},  // closing: the quote read first
        {"NNW\"", false}, {"non\u201C", false},                       // opening: the quote read last
        {"\u201DT", std::nullopt}, {"THY", std::nullopt}, {"\u201D12", std::nullopt},
        {"\u201D\u05E6\u05D9", std::nullopt}, {"\"Tey\"", std::nullopt},
    };
    for (const auto& [word, expected] : cases) EXPECT_EQ(HebrewQuotedWords::latinBesideQuote(word), expected) << word;
}

TEST(HebrewQuotedWordsTest, AQuotedWordIsKnownLettersOnTheQuotesSide) {
    // ציוד
    const auto known = [](const std::string& letters) { return letters == "\u05E6\u05D9\u05D5\u05D3"; };
    struct Case {
        const char* read;
        bool closing;
        bool quoted;
    };
    const std::vector<Case> cases = {
        {"\u05E6\u05D9\u05D5\u05D3\"", true, true},
        {"\u05E6\u05D9\u05D5\u05D3\u201D", true, true},
        {"\"\u05E6\u05D9\u05D5\u05D3", false, true},
        {"\"\u05E6\u05D9\u05D5\u05D3", true, false},     // the quote on the other side
        {"\u05E6\u05D9\u05D5\u05D3", true, false},        // no quote
        {"\u05E6\u05D9\u05D5\u05D4\"", true, false},     // letters the dictionary does not know
        {"\u05E6\u05D9\u05D5\u05D31\"", true, false},    // a figure among the letters
    };
    for (const auto& c : cases) EXPECT_EQ(HebrewQuotedWords::quotedWord(c.read, c.closing, known), c.quoted) << c.read;
}

TEST(HebrewQuotedWordsTest, TheQuoteGoesBeforeTheFirstLetterLeftOfIt) {
    // פיצה read right to left, and the prefix lamed on its right.
    RecognizedWord word;
    int x = 100;
    for (const char* letter : {"\u05DC", "\u05E4", "\u05D9", "\u05E6", "\u05D4"}) {
        word.symbols.push_back({letter, {x, 20, 16, 20}, 0.9f});
        word.box = word.box.united(word.symbols.back().box);
        x -= (x == 100 ? 30 : 20);
    }
    word.rejoinText();
    const auto quoted = HebrewQuotedWords::withOpeningQuote(word, {86, 20, 12, 8});
    EXPECT_EQ(quoted.text, "\u05DC\u201C\u05E4\u05D9\u05E6\u05D4");
    EXPECT_EQ(quoted.symbols[1].box, (PixelRect{86, 20, 12, 8}));
    // Before the word's every letter.
    word.symbols.erase(word.symbols.begin());
    word.rejoinText();
    EXPECT_EQ(HebrewQuotedWords::withOpeningQuote(word, {120, 20, 12, 8}).text, "\u201C\u05E4\u05D9\u05E6\u05D4");
}

} // namespace
} // namespace kelvora
