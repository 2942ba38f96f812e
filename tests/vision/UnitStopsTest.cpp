#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InkBlocks.h"
#include "support/Text.h"
#include "vision/text/UnitStops.h"

namespace kelvora {
namespace {
namespace unitStopsTest {

// "350 γρ" with figures 20 px tall standing on row 40, and letters 14 px wide after them.
struct Drawn {
    std::vector<RecognizedWord> label;
    std::vector<PixelRect> marks;
};

Drawn figuresAndUnit(const std::vector<std::string>& unit) {
    Drawn d;
    RecognizedWord figures;
    int x = 10;
    for (const char* digit : {"3", "5", "0"}) {
        const PixelRect box{x, 20, 12, 20};
        figures.symbols.push_back({digit, box, 0.9f});
        d.marks.push_back(box);
        x += 16;
    }
    figures.fitToSymbols();
    d.label.push_back(figures);
    x += 10;
    RecognizedWord word;
    for (const auto& letter : unit) {
        // The letters descend under the baseline, as γ and ρ do.
        const PixelRect box{x, 26, 12, 20};
        word.symbols.push_back({letter, box, 0.9f});
        d.marks.push_back(box);
        x += 16;
    }
    word.fitToSymbols();
    d.label.push_back(word);
    return d;
}

std::string textOf(const std::vector<RecognizedWord>& label) {
    std::string s;
    for (const auto& w : label) s += (s.empty() ? "" : " ") + w.text;
    return s;
}

TEST(UnitStopsTest, AStopOnTheBaselineAfterAUnitIsPutBack) {
    struct Case {
        const char* name;
        std::vector<std::string> unit;
        std::vector<PixelRect> more;  // the ink after the unit's letters, which end at x = 96
        const char* expected;
    };
    const Case cases[] = {
        {"a stop on the baseline", {"γ", "ρ"}, {{100, 36, 4, 4}}, "350 γρ."},
        {"no stop", {"γ", "ρ"}, {}, "350 γρ"},
        {"a dot halfway up is no stop", {"γ", "ρ"}, {{100, 28, 4, 4}}, "350 γρ"},
        {"a comma's tail reaches under the baseline", {"γ", "ρ"}, {{100, 36, 4, 9}}, "350 γρ"},
        {"a speck far off belongs to no word", {"γ", "ρ"}, {{114, 36, 4, 4}}, "350 γρ"},
        {"more ink after the speck", {"γ", "ρ"}, {{100, 36, 4, 4}, {108, 20, 10, 20}}, "350 γρ"},
        {"a word longer than a unit", {"λ", "ε", "π", "τ", "ά"}, {{147, 36, 4, 4}}, "350 λεπτά"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Drawn d = figuresAndUnit(c.unit);
        std::vector<PixelRect> marks = d.marks;
        marks.insert(marks.end(), c.more.begin(), c.more.end());
        const auto gray = testing::inkBlocks(180, 60, marks);
        UnitStops::restore(d.label, gray.get());
        EXPECT_EQ(textOf(d.label), c.expected);
    }
}

TEST(UnitStopsTest, WithoutFiguresBeforeTheWordNothingIsMeasured) {
    Drawn d = figuresAndUnit({"γ", "ρ"});
    d.label.front().symbols.back().text = "x";
    d.label.front().rejoinText();
    const auto gray = testing::inkBlocks(180, 60, [&] {
        auto marks = d.marks;
        marks.push_back({100, 36, 4, 4});
        return marks;
    }());
    UnitStops::restore(d.label, gray.get());
    EXPECT_EQ(textOf(d.label), "35x γρ");
}

} // namespace unitStopsTest
} // namespace
} // namespace kelvora
