#pragma once

#include <iterator>
#include <utility>

namespace kelvora {

// A stable sort that stays well-defined under any comparison, including orders that are not
// strict weak orderings (such as "same line when within 20 px, else by y"), for which
// std::sort and std::stable_sort are undefined. Each element moves left past the elements it
// compares before, so the result is deterministic for a given input and comparison, equal
// elements keep their order, and no iterator ever leaves [first, last). Quadratic: meant for
// the few dozen labels of one screen.
template <class BidirIt, class Compare>
void insertionSort(BidirIt first, BidirIt last, Compare comp) {
    if (first == last) return;
    for (BidirIt i = std::next(first); i != last; ++i) {
        for (BidirIt j = i; j != first;) {
            const BidirIt prev = std::prev(j);
            if (!comp(*j, *prev)) break;
            std::iter_swap(j, prev);
            j = prev;
        }
    }
}

template <class Range, class Compare>
void insertionSort(Range& range, Compare comp) {
    insertionSort(std::begin(range), std::end(range), comp);
}

} // namespace kelvora
