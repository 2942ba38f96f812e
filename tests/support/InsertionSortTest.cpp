/*
 * Sorts small sequences with insertionSort and compares the order of ids, not keys, since equal
 * keys can be told apart only by id. Well-behaved comparisons must give a stable sort. Comparisons
 * that contradict themselves must still give a repeatable permutation of the input.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <numeric>
#include <random>

#include "support/InsertionSort.h"

namespace kelvora {
namespace {

struct Item {
    int key;
    int id;
};

std::vector<int> ids(const std::vector<Item>& items) {
    std::vector<int> out;
    for (const auto& i : items) out.push_back(i.id);
    return out;
}

TEST(InsertionSortTest, SortsStably) {
    std::vector<Item> items = {{3, 0}, {1, 1}, {3, 2}, {2, 3}, {1, 4}};
    insertionSort(items, [](const Item& a, const Item& b) { return a.key < b.key; });
    // Key 1 holds ids 1 and 4, key 2 holds 3, key 3 holds 0 and 2; within a key the input order
    // stays.
    EXPECT_EQ(ids(items), (std::vector<int>{1, 4, 3, 0, 2}));

    std::vector<Item> none;
    insertionSort(none, [](const Item&, const Item&) { return true; });
    EXPECT_TRUE(none.empty());
    std::list<int> list = {3, 1, 2};  // any bidirectional range
    insertionSort(list, std::less<int>());
    EXPECT_EQ(list, (std::list<int>{1, 2, 3}));
}

// Comparisons that are no strict weak ordering: a cycle, "always before", and random answers.
// The result is always a permutation of the input, the same on every run.
TEST(InsertionSortTest, StaysDefinedUnderAnyComparison) {
    auto cyclic = [](const Item& a, const Item& b) { return (a.key + 1) % 3 == b.key; };
    std::vector<Item> cycle = {{2, 0}, {1, 1}, {0, 2}};  // 0 before 1 before 2 before 0
    // 1 goes before 2. Then 0 is not before its neighbour 2, so it stays last, although 0 before 1
    // also holds.
    insertionSort(cycle, cyclic);
    EXPECT_EQ(ids(cycle), (std::vector<int>{1, 0, 2}));

    std::vector<Item> always(50);
    for (int i = 0; i < 50; ++i) always[static_cast<std::size_t>(i)] = {0, i};
    // Each item claims to precede the ones already placed, so the input comes out backwards, ids
    // 49 down to 0.
    insertionSort(always, [](const Item&, const Item&) { return true; });
    std::vector<int> reversed(50);
    std::iota(reversed.rbegin(), reversed.rend(), 0);
    EXPECT_EQ(ids(always), reversed);

    auto randomOrder = [] {
        std::vector<Item> items(60);
        for (int i = 0; i < 60; ++i) items[static_cast<std::size_t>(i)] = {i, i};
        // Seeded anew on each call, so both runs get the same sequence of answers.
        std::mt19937 coin(7);
        insertionSort(items, [&](const Item&, const Item&) { return (coin() & 1) != 0; });
        return ids(items);
    };
    const auto first = randomOrder();
    EXPECT_EQ(randomOrder(), first);
    auto sorted = first;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> all(60);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(sorted, all);
}

} // namespace
} // namespace kelvora
