#pragma once

#include <array>
#include <cstddef>

namespace kelvora {

// The grey value at quantile `q` (0..1) of a 256-bin histogram; -1 for an empty one.
inline int histogramPercentile(const std::array<long, 256>& hist, double q) {
    long total = 0;
    for (long c : hist) total += c;
    if (total == 0) return -1;
    const long target = static_cast<long>(q * static_cast<double>(total - 1));
    long seen = 0;
    for (int v = 0; v < 256; ++v) {
        seen += hist[static_cast<std::size_t>(v)];
        if (seen > target) return v;
    }
    return 255;
}

} // namespace kelvora
