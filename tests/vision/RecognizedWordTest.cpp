#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "vision/text/RecognizedWord.h"

namespace kelvora {
namespace {

RecognizedWord wordOf(std::vector<RecognizedSymbol> symbols) {
    RecognizedWord w;
    for (const auto& s : symbols) w.box = w.box.united(s.box);
    w.symbols = std::move(symbols);
    w.rejoinText();
    return w;
}

TEST(RecognizedWordTest, CutsAStretchedCharacterBackBesideItsWord) {
    // "السر؟" as read on a sign-in screen: the alif's box runs 250 px to the right, over the
    // line's next two words.
    auto w = wordOf({{"\u0627", {157, 1144, 249, 37}, 0.9f},
                     {"\u0644", {132, 1144, 14, 37}, 0.9f},
                     {"\u0633", {95, 1150, 57, 31}, 0.9f},
                     {"\u0631", {97, 1150, 18, 31}, 0.9f},
                     {"\u061F", {80, 1144, 15, 37}, 0.9f}});
    w.cutStretchedSymbol();
    EXPECT_EQ(w.symbols[0].box, (PixelRect{152, 1144, 37, 37}));
    EXPECT_EQ(w.box, (PixelRect{80, 1144, 109, 37}));
    EXPECT_EQ(w.text, "\u0627\u0644\u0633\u0631\u061F");

    // Stretched towards the start of the word: cut back before it.
    auto v = wordOf({{"a", {0, 10, 200, 20}, 0.9f}, {"b", {190, 10, 12, 20}, 0.9f}, {"c", {204, 10, 12, 20}, 0.9f}});
    v.cutStretchedSymbol();
    EXPECT_EQ(v.symbols[0].box, (PixelRect{170, 10, 20, 20}));
    EXPECT_EQ(v.box, (PixelRect{170, 10, 46, 20}));
}

TEST(RecognizedWordTest, KeepsWideButPlausibleBoxes) {
    // A long Arabic connection, a dash, a lone stretched character with nothing to stand beside.
    const RecognizedWord cases[] = {
        wordOf({{"\u062C", {910, 504, 88, 39}, 0.9f}, {"\u0633", {971, 504, 27, 39}, 0.9f}}),
        wordOf({{"\u2014", {0, 0, 150, 40}, 0.9f}, {"x", {150, 0, 20, 40}, 0.9f}}),
        wordOf({{"\u0627", {0, 0, 300, 30}, 0.9f}}),
    };
    for (auto w : cases) {
        const auto before = w;
        w.cutStretchedSymbol();
        EXPECT_EQ(w.box, before.box);
        for (std::size_t i = 0; i < w.symbols.size(); ++i) EXPECT_EQ(w.symbols[i].box, before.symbols[i].box);
    }
}

TEST(RecognizedWordTest, SetsACodePointInTheSymbolThatHoldsIt) {
    // "قم" as two symbols, the second of two code points; a text its symbols no longer hold
    // changes alone, since a symbol found by index would be the wrong one.
    struct Case {
        const char* name;
        std::string text;
        std::size_t at;
        char32_t to;
        std::string expectedText, symbol0, symbol1;
    };
    const auto held = wordOf({{"\u0642", {20, 0, 10, 20}, 0.9f}, {"\u0645\u064E", {0, 0, 20, 20}, 0.9f}});
    for (const auto& c : {Case{"first", held.text, 0, U'\u062A', "\u062A\u0645\u064E", "\u062A", "\u0645\u064E"},
                          Case{"inSecondSymbol", held.text, 2, U'\u064F', "\u0642\u0645\u064F", "\u0642", "\u0645\u064F"},
                          Case{"pastTheEnd", held.text, 3, U'\u062A', held.text, "\u0642", "\u0645\u064E"},
                          Case{"symbolsDoNotHoldText", "\u0627" + held.text, 1, U'\u062A', "\u0627\u062A\u0645\u064E", "\u0642",
                               "\u0645\u064E"}}) {
        SCOPED_TRACE(c.name);
        auto w = held;
        w.text = c.text;
        w.setCodePoint(c.at, c.to);
        EXPECT_EQ(w.text, c.expectedText);
        EXPECT_EQ(w.symbols[0].text, c.symbol0);
        EXPECT_EQ(w.symbols[1].text, c.symbol1);
    }
}

} // namespace
} // namespace kelvora
