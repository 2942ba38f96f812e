#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace kelvora {

// Truncation toward zero (812.9 -> 812, -3.7 -> -3); values beyond the integer range clamp and
// NaN gives 0, where a plain cast would be undefined.
inline std::int64_t truncatedToInteger(double value) {
    if (std::isnan(value)) return 0;
    constexpr double limit = 9.2e18;
    if (value >= limit) return std::numeric_limits<std::int64_t>::max();
    if (value <= -limit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

} // namespace kelvora
