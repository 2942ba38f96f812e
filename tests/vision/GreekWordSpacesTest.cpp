#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/Text.h"
#include "vision/text/GreekWordSpaces.h"

namespace kelvora {
namespace {
namespace greekWordSpacesTest {

// One word of the engine: a symbol per code point, 14 px wide, `gaps[i]` px before symbol i + 1
// (2 px where not given).
RecognizedWord word(const std::string& text, const std::vector<int>& gaps = {}) {
    RecognizedWord w;
    int x = 0;
    std::size_t i = 0;
    for (char32_t c : text::codePoints(text)) {
        w.symbols.push_back({text::fromCodePoints(std::u32string(1, c)), {x, 10, 14, 20}, 0.95f});
        x += 14 + (i < gaps.size() ? gaps[i] : 2);
        ++i;
    }
    w.fitToSymbols();
    return w;
}

TEST(GreekWordSpacesTest, WordsRunTogetherAreCutWhereAWordEnds) {
    struct Case {
        const char* name;
        RecognizedWord read;
        const char* expected;
    };
    const Case cases[] = {
        {"after a final sigma, however tight", word("\u03AD\u03C9\u03C2\u03C4\u03B9\u03C2", {2, 2, -3, 2}),
         "\u03AD\u03C9\u03C2 \u03C4\u03B9\u03C2"},
        {"at a gap wider than the letters'", word("\u03C3\u03B5\u03C7\u03C1\u03AE\u03C3\u03B7", {1, 9, 3, 3, 3, 1}),
         "\u03C3\u03B5 \u03C7\u03C1\u03AE\u03C3\u03B7"},
        {"letters evenly set stay one word", word("\u03C3\u03B5\u03C7\u03C1\u03AE\u03C3\u03B7"),
         "\u03C3\u03B5\u03C7\u03C1\u03AE\u03C3\u03B7"},
        {"a gap whose parts are not both words", word("\u03C3\u03B5\u03C7\u03C1\u03AE\u03C3\u03B7", {1, 3, 9, 3, 3, 1}),
         "\u03C3\u03B5\u03C7\u03C1\u03AE\u03C3\u03B7"},
        {"a known word stays", word("\u03C0\u03C1\u03B9\u03BD\u03C3\u03B5", {2, 2, 2, 9, 2}),
         "\u03C0\u03C1\u03B9\u03BD\u03C3\u03B5"},
        {"a known word opening a label with its capital", word("\u03A0\u03C1\u03B9\u03BD\u03C3\u03B5", {2, 2, 2, 9, 2}),
         "\u03A0\u03C1\u03B9\u03BD\u03C3\u03B5"},
    };
    const std::set<std::string> known = {"\u03AD\u03C9\u03C2", "\u03C4\u03B9\u03C2", "\u03C3\u03B5",
                                         "\u03C7\u03C1\u03AE\u03C3\u03B7", "\u03C0\u03C1\u03B9\u03BD",
                                         "\u03C0\u03C1\u03B9\u03BD\u03C3\u03B5", "\u03A0\u03C1\u03B9\u03BD"};
    const auto isWord = [&](const std::string& w) { return known.count(w) > 0; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RecognizedWord> label{c.read};
        GreekWordSpaces::mend(label, isWord);
        std::string read;
        for (const auto& w : label) read += (read.empty() ? "" : " ") + w.text;
        EXPECT_EQ(read, c.expected);
    }
}

} // namespace greekWordSpacesTest
} // namespace
} // namespace kelvora
