#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/text/ThaiMarksReadTwice.h"

namespace kelvora {
namespace {
namespace markstwice {

const std::string no = "\u0E19", saraAa = "\u0E32", tho = "\u0E17", saraIi = "\u0E35", to = "\u0E15",
                  hanAkat = "\u0E31", maiEk = "\u0E48", saraU = "\u0E38", ko = "\u0E01", maiYamok = "\u0E46";

TEST(ThaiMarksReadTwiceTest, DropsTheSecondOfAMarkReadTwiceOverOneLetter) {
    struct Case {
        const char* name;
        std::vector<std::string> read;  // one symbol a cell
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"a vowel over the line, a symbol each", {no, saraAa, tho, saraIi, saraIi}, no + saraAa + tho + saraIi},
        {"in one symbol with its letter", {to, hanAkat + hanAkat, tho}, to + hanAkat + tho},
        {"a vowel under the line", {ko, saraU, saraU}, ko + saraU},
        {"a tone mark", {ko, maiEk, maiEk, saraAa}, ko + maiEk + saraAa},
        {"three times", {tho, saraIi, saraIi, saraIi}, tho + saraIi},
        // Two marks over one letter are written where they differ (a vowel under a tone).
        {"a tone over a vowel", {no, hanAkat, maiEk}, no + hanAkat + maiEk},
        // The same mark over two letters, one after the other.
        {"each over its own letter", {tho, saraIi, tho, saraIi}, tho + saraIi + tho + saraIi},
        // Letters may be doubled, and so may mai yamok after a word.
        {"a letter twice", {ko, ko}, ko + ko},
        {"mai yamok twice", {ko, maiYamok, maiYamok}, ko + maiYamok + maiYamok},
    };
    for (const auto& c : cases) {
        std::vector<RecognizedWord> label{testing::cellWord(c.read)};
        ThaiMarksReadTwice::drop(label);
        ASSERT_EQ(label.size(), 1u) << c.name;
        EXPECT_EQ(label[0].text, c.expected) << c.name;
    }
}

} // namespace markstwice
} // namespace
} // namespace kelvora
