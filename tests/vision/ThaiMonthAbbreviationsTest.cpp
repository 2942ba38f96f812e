/*
 * Checks that a dotted abbreviation after a day becomes the month one lookalike letter away, and
 * that readings with no day before them, or no month within one swap, come back unchanged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/ThaiMonthAbbreviations.h"

namespace kelvora {
namespace {
namespace months {

const std::string ko = "\u0E01", yo = "\u0E22", kho = "\u0E02", mo = "\u0E21", saraI = "\u0E34", saraIi = "\u0E35",
                  kho2 = "\u0E04", september = ko + "." + yo + ".", june = mo + saraI + "." + yo + ".",
                  march = mo + saraIi + "." + kho2 + ".";

TEST(ThaiMonthAbbreviationsTest, ReadsTheWordAfterADayAsTheMonthOneLookalikeAway) {
    struct Case {
        const char* name;
        std::vector<std::string> read;
        std::string expected;
    };
    // Sara i and sara ii are swapped in either direction, so the letter after the stop settles the
    // month: มี.ย. turns into มิ.ย., มิ.ค. into มี.ค. The parted case changes only the letter and
    // leaves the words apart, giving "8 ก. ย ." rather than "8 ก.ย.".
    const std::vector<Case> cases = {
        {"yo yak read as kho khai", {"8", ko + "." + kho + "."}, "8 " + september},
        {"sara i read as sara ii", {"2", mo + saraIi + "." + yo + "."}, "2 " + june},
        {"parted at its stops", {"8", ko + ".", kho, "."}, "8 " + ko + ". " + yo + " ."},
        {"after a range of days", {"12\u201314", ko + "." + kho + "."}, "12\u201314 " + september},
        {"read right already", {"14", march}, "14 " + march},
        {"sara ii read as sara i", {"14", mo + saraI + "." + kho2 + "."}, "14 " + march},
        {"no day before it", {"\u0E08.", ko + "." + kho + "."}, "\u0E08. " + ko + "." + kho + "."},
        {"a number, not a day", {"148", ko + "." + kho + "."}, "148 " + ko + "." + kho + "."},
        {"no month one swap away", {"8", kho + "." + kho + "."}, "8 " + kho + "." + kho + "."},
    };
    for (const auto& c : cases) {
        auto label = testing::spacedLabel(c.read);
        ThaiMonthAbbreviations::mend(label);
        EXPECT_EQ(testing::labelText(label), c.expected) << c.name;
    }
}

} // namespace months
} // namespace
} // namespace kelvora
