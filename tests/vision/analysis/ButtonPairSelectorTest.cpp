#include <gtest/gtest.h>

#include "vision/analysis/ButtonPairSelector.h"

namespace kelvora::ButtonPairSelector {
namespace {

std::vector<Candidate> at(std::initializer_list<std::int64_t> ys, std::int64_t x = 100) {
    std::vector<Candidate> out;
    for (std::int64_t y : ys) out.push_back({x, y});
    return out;
}

TEST(ButtonPairSelectorTest, PicksThePairStandingMostNearlyOnOneLevel) {
    struct Case {
        const char* name;
        std::vector<Candidate> first;
        std::vector<Candidate> second;
        Selection expected;
    };
    const std::vector<Case> cases{
        {"first empty", {}, at({500}), NoPair{}},
        {"second empty", at({500}), {}, NoPair{}},
        {"one block matched both labels", at({500}), at({500}), NoPair{}},
        {"the tolerance is included", at({500}), at({540}, 300), Pair{0, 0, 1}},
        {"one pixel beyond it", at({500}), at({541}, 300), NoPair{41}},
        {"the nearer occurrence of the first", at({300, 900}), at({905}, 300), Pair{1, 0, 1}},
        {"two same-level pairs: the first met", at({500}), at({490, 510}, 300), Pair{0, 0, 2}},
        {"the closest of several", at({500}), at({530, 495}, 300), Pair{0, 1, 2}},
        {"the nearest off-level distance", at({100, 700}), at({300, 1000}, 300), NoPair{200}},
        {"horizontal distance plays no part", at({500}, 0), at({500}, 5000), Pair{0, 0, 1}},
    };
    for (const auto& c : cases) EXPECT_EQ(selectPair(c.first, c.second, 40), c.expected) << c.name;
}

} // namespace
} // namespace kelvora::ButtonPairSelector
