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

// Whether the ink in `hist` is darker than `background`: more pixels stand clearly below it
// than above it (ties count as dark ink, the common case).
inline bool darkInkOn(const std::array<long, 256>& hist, int background) {
    long darker = 0, lighter = 0;
    for (int v = 0; v < 256; ++v) {
        if (v < background - 24) darker += hist[static_cast<std::size_t>(v)];
        if (v > background + 24) lighter += hist[static_cast<std::size_t>(v)];
    }
    return darker >= lighter;
}

} // namespace kelvora
