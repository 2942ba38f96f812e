#include <gtest/gtest.h>

#include <algorithm>

#include "support/InsertionSort.h"
#include "vision/text/ScreenTextFinder.h"

namespace kelvora {
namespace {

using Info = ScreenTextFinder::CandidateInfo;

std::vector<std::string> sortedTexts(std::vector<Info> blocks) {
    insertionSort(blocks, ScreenTextFinder::readingOrder<Info>);
    std::vector<std::string> out;
    for (const auto& b : blocks) out.push_back(b.text);
    return out;
}

// Labels 8 px apart vertically: each is on "one line" with its neighbours but not with labels
// further away, so the order is no strict weak ordering. Sorting stays defined and repeatable.
TEST(ReadingOrderTest, LabelsOnNeighbouringLinesSortWithoutFault) {
    EXPECT_EQ(sortedTexts({{"A", 0, 300, 100, {}}, {"B", 0, 50, 115, {}}, {"C", 0, 10, 130, {}}}),
              (std::vector<std::string>{"B", "A", "C"}));

    std::vector<Info> staircase;
    for (int i = 0; i < 40; ++i)
        staircase.push_back({std::to_string(i), 0, (i * 37) % 500, 100 + 8 * i, {}});
    const auto first = sortedTexts(staircase);
    EXPECT_EQ(sortedTexts(staircase), first);
    auto all = first;
    std::sort(all.begin(), all.end());
    std::vector<std::string> expected;
    for (int i = 0; i < 40; ++i) expected.push_back(std::to_string(i));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(all, expected);
}

} // namespace
} // namespace kelvora
