#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/Text.h"
#include "vision/text/AlphabetCapitals.h"

namespace kelvora {
namespace {
namespace alphabetCapitalsTest {

// A label of the engine's words, 28 px high: a symbol per code point, 14 px wide, `space` px
// between words.
std::vector<RecognizedWord> label(const std::vector<std::string>& words, int space = 8) {
    std::vector<RecognizedWord> label;
    int x = 100;
    for (const auto& text : words) {
        RecognizedWord w;
        for (char32_t c : text::codePoints(text)) {
            w.symbols.push_back({text::fromCodePoints(std::u32string(1, c)), {x, 10, 14, 28}, 0.9f});
            x += 15;
        }
        w.fitToSymbols();
        label.push_back(w);
        x += space;
    }
    return label;
}

std::string textOf(const std::vector<RecognizedWord>& label) {
    std::string s;
    for (const auto& w : label) s += (s.empty() ? "" : " ") + w.text;
    return s;
}

TEST(AlphabetCapitalsTest, ALabelsFirstCapitalReadApartIsTheOneThatMakesAWord) {
    struct Case {
        const char* name;
        std::vector<RecognizedWord> read;
        bool greek;
        const char* expected;
    };
    const Case cases[] = {
        {"greek, a dash for a Xi", label({"-\u03C5\u03C0\u03BD\u03B7\u03C4\u03AE\u03C1\u03B9\u03B1"}), true,
         "\u039E\u03C5\u03C0\u03BD\u03B7\u03C4\u03AE\u03C1\u03B9\u03B1"},
        {"greek, a figure for a Theta", label({"8", "\u03AD\u03C3\u03B7", "14C"}), true, "\u0398\u03AD\u03C3\u03B7 14C"},
        {"cyrillic, a Latin letter for a Pe",
         label({"n", "\u0440\u043E\u0434\u043E\u0432\u0436\u0438\u0442\u0438", "\u043F\u0435\u0440\u0435\u0433\u043B\u044F\u0434"}),
         false, "\u041F\u0440\u043E\u0434\u043E\u0432\u0436\u0438\u0442\u0438 \u043F\u0435\u0440\u0435\u0433\u043B\u044F\u0434"},
        {"a known word after a figure", label({"8", "\u03AD\u03C3\u03C9"}), true, "8 \u03AD\u03C3\u03C9"},
        {"no capital makes a word", label({"8", "\u03C5\u03C0\u03BD\u03BF"}), true, "8 \u03C5\u03C0\u03BD\u03BF"},
        {"two capitals make words", label({"8", "\u03B1\u03C4\u03B1"}), true, "8 \u03B1\u03C4\u03B1"},
        {"set apart as a word", label({"8", "\u03AD\u03C3\u03B7"}, 40), true, "8 \u03AD\u03C3\u03B7"},
        {"a quote opening the word", label({"\u00AB\u03AD\u03C3\u03B7", "\u00BB"}), true, "\u00AB\u03AD\u03C3\u03B7 \u00BB"},
        {"a letter of the script itself", label({"\u03BF", "\u03AD\u03C3\u03B7"}), true, "\u03BF \u03AD\u03C3\u03B7"},
        {"the other script", label({"8", "\u03AD\u03C3\u03B7"}), false, "8 \u03AD\u03C3\u03B7"},
    };
    const std::set<std::string> known = {
        "\u03BE\u03C5\u03C0\u03BD\u03B7\u03C4\u03AE\u03C1\u03B9\u03B1", "\u0398\u03AD\u03C3\u03B7", "\u03AD\u03C3\u03C9",
        "\u041F\u0440\u043E\u0434\u043E\u0432\u0436\u0438\u0442\u0438", "\u043F\u0435\u0440\u0435\u0433\u043B\u044F\u0434",
        "\u0392\u03B1\u03C4\u03B1", "\u039A\u03B1\u03C4\u03B1"};
    const auto isWord = [&](const std::string& w) { return known.count(w) > 0; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto read = c.read;
        AlphabetCapitals::restore(read, c.greek, isWord);
        EXPECT_EQ(textOf(read), c.expected);
    }
}

} // namespace alphabetCapitalsTest
} // namespace
} // namespace kelvora
