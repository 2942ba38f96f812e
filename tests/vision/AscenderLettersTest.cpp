#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/AscenderLetters.h"
#include "EngineWords.h"

namespace kelvora {
namespace {
// Named: the vision tests build in one unit, where plain helper names would clash.
namespace ascenderLettersTest {

// A line on the baseline y = 40: small letters 20 px tall, capitals 28, ascenders 30.
constexpr int baseline = 40;

struct Letter {
    const char* text;  // as read
    int height;        // of its ink
};

// Each string one word, its letters standing on the baseline.
testing::InkedLine line(const std::vector<std::vector<Letter>>& words) {
    std::vector<std::vector<testing::InkedLetter>> inked;
    for (const auto& letters : words) {
        inked.emplace_back();
        // y grows downwards, so a letter's top is the baseline less its height: an ascender of 30
        // spans 10 to 40, a capital of 28 spans 12 to 40.
        for (const auto& letter : letters) inked.back().push_back({letter.text, baseline - letter.height, baseline});
    }
    return testing::inkedLine(inked);
}

TEST(AscenderLettersTest, TellsASmallLFromACapitalByTheAscendersTop) {
    // Capitals and ascenders differ by only 2 px, so mend must tell tops at 12 and 10 apart.
    constexpr int small = 20, capital = 28, ascender = 30;
    struct Case {
        const char* name;
        std::vector<std::vector<Letter>> drawn;
        const char* expected;
    };
    // The cases that stay each take away one ground for the change: the L's own height, a small
    // letter beside it, ascenders taller than the capitals, or an ascender elsewhere to compare
    // with.
    const std::vector<Case> cases = {
        {"an L as tall as the ascenders before a small letter",
         {{{"D", capital}, {"e", small}}, {{"d", ascender}, {"e", small}}, {{"L", ascender}, {"e", small}}}, "De de le"},
        {"an I as tall as the ascenders after a small letter", {{{"H", capital}, {"a", small}, {"I", ascender}}, {{"b", ascender}}},
         "Hal b"},
        {"an L at the capitals' top stays", {{{"D", capital}, {"e", small}}, {{"d", ascender}}, {{"L", capital}, {"e", small}}},
         "De d Le"},
        {"an L among capitals stays", {{{"D", capital}, {"d", ascender}}, {{"L", ascender}, {"A", capital}}}, "Dd LA"},
        {"ascenders no taller than capitals tell nothing",
         {{{"D", capital}, {"e", small}}, {{"d", capital}, {"e", small}}, {{"L", ascender}, {"e", small}}}, "De de Le"},
        {"no ascender to measure by", {{{"D", capital}, {"e", small}}, {{"L", ascender}, {"e", small}}}, "De Le"},
        {"an I as tall as the ascenders before an apostrophe", {{{"E", capital}}, {{"I", ascender}, {"\u2019", 8}, {"a", small}, {"b", ascender}}},
         "E l\u2019ab"},
        {"an I at the capitals' top before an apostrophe stays", {{{"I", capital}, {"\u2019", 8}, {"m", small}}, {{"D", capital}, {"b", ascender}}},
         "I\u2019m Db"},
    };
    for (const auto& c : cases) {
        auto l = line(c.drawn);
        AscenderLetters::mend(l.words, l.glyphs);
        EXPECT_EQ(testing::labelText(l.words), c.expected) << c.name;
    }
}

} // namespace ascenderLettersTest
} // namespace
} // namespace kelvora
