/*
 * Checks that `mend` turns a small "р" or "у" at the start of a word into its capital when its ink
 * stands on the baseline at capital height. Each case goes through `mended`, which builds a
 * one-word line from letter rows, lets `mend` rewrite its words in place and returns their text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/CyrillicDescenderCapitals.h"

namespace kelvora {
namespace {
namespace cyrillicDescenderCapitalsTest {

// Letters' ink rows on a line whose baseline is row 40, its capitals' top row 20 and its small
// letters' row 26.
constexpr int capitalTop = 20, xTop = 26, baseline = 40;

// The null last argument means no image is given, so the outcome rests on the words and the glyph
// marks.
std::string mended(const std::vector<testing::InkedLetter>& letters) {
    auto line = testing::inkedLine({letters});
    CyrillicDescenderCapitals::mend(line.words, line.glyphs, nullptr);
    return testing::labelText(line.words);
}

TEST(CyrillicDescenderCapitalsTest, ASmallDescenderLetterStandingOnTheBaselineIsItsCapital) {
    struct Case {
        const char* name;
        std::vector<testing::InkedLetter> letters;
        const char* expected;
    };
    // Against neighbours spanning rows 26 to 40, a "р" from 20 to 40 becomes "Р". From 14 to 34 it
    // is just as tall but ends six rows above the baseline, so it stays. The two-letter word stays
    // too, though its "р" has the same rows as in the first case.
    const Case cases[] = {
        {"an er", {{"\u0440", capitalTop, baseline}, {"\u044F", xTop, baseline}, {"\u043D", xTop, baseline}, {"\u043E", xTop, baseline}}, "\u0420\u044F\u043D\u043E"},
        {"a u", {{"\u0443", capitalTop, baseline}, {"\u0440", xTop, baseline + 6}, {"\u043E", xTop, baseline}, {"\u043A", xTop, baseline}, {"\u0438", xTop, baseline}},
         "\u0423\u0440\u043E\u043A\u0438"},
        {"hanging below it", {{"\u0440", xTop, baseline + 6}, {"\u044F", xTop, baseline}, {"\u043D", xTop, baseline}, {"\u043E", xTop, baseline}},
         "\u0440\u044F\u043D\u043E"},
        {"off the baseline", {{"\u0440", 14, 34}, {"\u044F", xTop, baseline}, {"\u043D", xTop, baseline}, {"\u043E", xTop, baseline}},
         "\u0440\u044F\u043D\u043E"},
        {"at the x-height", {{"\u0440", xTop, baseline}, {"\u044F", xTop, baseline}, {"\u043D", xTop, baseline}, {"\u043E", xTop, baseline}},
         "\u0440\u044F\u043D\u043E"},
        {"no baseline to measure", {{"\u0440", capitalTop, baseline}, {"\u044F", xTop, baseline}}, "\u0440\u044F"},
        {"inside the word", {{"\u043D", xTop, baseline}, {"\u0443", capitalTop, baseline}, {"\u043D", xTop, baseline}, {"\u043E", xTop, baseline}},
         "\u043D\u0443\u043D\u043E"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mended(c.letters), c.expected);
    }
}

} // namespace cyrillicDescenderCapitalsTest
} // namespace
} // namespace kelvora
