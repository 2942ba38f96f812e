#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vision/EngineWords.h"
#include "vision/InkBlocks.h"
#include "vision/text/PixPtr.h"
#include "vision/text/ThaiUnreadMarks.h"

namespace kelvora {
namespace {
namespace unreadmarks {

const std::string wo = "\u0E27", tho = "\u0E17", yo = "\u0E22", yoYing = "\u0E0D", saraI = "\u0E34", saraU = "\u0E38",
                  maiEk = "\u0E48";

// Letters 30 px tall standing on y = 70, in `testing::cellWord`'s cells from x = 10; sara i's arc
// over the first, sara u's hook under the third, a full stop on the line after them.
const PixelRect first{10, 40, 20, 30}, second{32, 40, 20, 30}, third{54, 40, 20, 30};
const PixelRect overFirst{13, 29, 14, 8}, underThird{58, 73, 10, 11}, stop{78, 64, 6, 6};

TEST(ThaiUnreadMarksTest, TellsALineWhoseInkHoldsMarksItsReadingLeavesOut) {
    struct Case {
        const char* name;
        std::vector<std::string> read;
        std::vector<PixelRect> marks;
        bool expected;
    };
    const std::vector<PixelRect> letters{first, second, third};
    const std::vector<Case> cases = {
        {"both marks left out", {wo, tho, yo}, {overFirst, underThird}, true},
        {"the vowel under left out", {wo + maiEk, tho, yo}, {overFirst, underThird}, true},
        {"every mark read", {wo + saraI, tho, yo + saraU}, {overFirst, underThird}, false},
        {"no marks in the ink", {wo, tho, yo}, {}, false},
        // Yo ying's tail hangs under the line in a piece of its own in some faces.
        {"a letter's own tail", {wo + saraI, tho, yoYing}, {overFirst, underThird}, false},
        {"a full stop on the line", {wo + saraI, tho, yo + saraU, "."}, {overFirst, underThird, stop}, false},
        // Without a letter read for each piece on the line, the ink is not matched to the reading.
        {"a letter more than the ink shows", {wo, tho, yo, yo}, {overFirst, underThird}, false},
    };
    for (const auto& c : cases) {
        const std::vector<RecognizedWord> words{testing::cellWord(c.read)};
        std::vector<PixelRect> marks = letters;
        marks.insert(marks.end(), c.marks.begin(), c.marks.end());
        EXPECT_EQ(ThaiUnreadMarks::inkShowsMore(words, marks, letters), c.expected) << c.name;
    }
}

// A reading at another size is kept only where the ink bears it out: a letter for each piece on
// the line, and every mark over and under them.
TEST(ThaiUnreadMarksTest, TellsAReadingTheInkBearsOut) {
    struct Case {
        const char* name;
        std::vector<std::string> read;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"every mark read", {wo + saraI, tho, yo + saraU}, true},
        {"a mark left out", {wo, tho, yo + saraU}, false},
        {"a letter left out", {wo + saraI, yo + saraU}, false},
    };
    const std::vector<PixelRect> letters{first, second, third}, marks{first, second, third, overFirst, underThird};
    for (const auto& c : cases)
        EXPECT_EQ(ThaiUnreadMarks::readsAllInk({testing::cellWord(c.read)}, marks, letters), c.expected) << c.name;
    // The marks over Thai letters read as Latin ones are not read.
    EXPECT_FALSE(ThaiUnreadMarks::readsAllInk({testing::cellWord({"a", "a"}), testing::cellWord({yo + saraU}, 54)}, marks, letters));
}

TEST(ThaiUnreadMarksTest, FindsTheMarksInTheScreenshot) {
    const PixPtr gray = testing::inkBlocks(120, 110, {first, second, third, overFirst, underThird});
    EXPECT_TRUE(ThaiUnreadMarks::inkShowsMore({testing::cellWord({wo, tho, yo})}, gray.get()));
    EXPECT_FALSE(ThaiUnreadMarks::inkShowsMore({testing::cellWord({wo + saraI, tho, yo + saraU})}, gray.get()));
    EXPECT_TRUE(ThaiUnreadMarks::readsAllInk({testing::cellWord({wo + saraI, tho, yo + saraU})}, gray.get()));
    // Marks over a Latin word are its own (an i's dot).
    EXPECT_FALSE(ThaiUnreadMarks::inkShowsMore({testing::cellWord({"n", "n", "n"})}, gray.get()));
}

}  // namespace unreadmarks
}  // namespace
}  // namespace kelvora
