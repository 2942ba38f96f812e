#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace kelvora {

// The middle of `values`, the upper of the two middle ones for an even count; 0 for none.
// Ink measures take one of the values themselves, not a mean between two.
template <typename T>
T upperMedian(std::vector<T> values) {
    if (values.empty()) return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The lower of the two middle ones for an even count: a line most letters stand on, where the
// few that reach below it must not pull it down.
template <typename T>
T lowerMedian(std::vector<T> values) {
    if (values.empty()) return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>((values.size() - 1) / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

} // namespace kelvora
