#include "vision/analysis/ButtonPairSelector.h"

#include <limits>

namespace kelvora::ButtonPairSelector {

Selection selectPair(const std::vector<Candidate>& first, const std::vector<Candidate>& second, std::int64_t tolerance) {
    if (first.empty()) return NoPair{};
    std::int64_t count = 0;
    std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
    std::optional<Pair> best;
    std::optional<std::int64_t> nearestOffLevel;
    for (std::size_t i = 0; i < first.size(); ++i) {
        for (std::size_t j = 0; j < second.size(); ++j) {
            if (first[i] == second[j]) continue;  // one block matched both labels
            const std::int64_t a = first[i].centerY, b = second[j].centerY;
            const std::int64_t d = a > b ? a - b : b - a;
            if (d <= tolerance) {
                ++count;
                if (d < bestDistance) {
                    bestDistance = d;
                    best = Pair{i, j, 0};
                }
            } else if (!nearestOffLevel || d < *nearestOffLevel) {
                nearestOffLevel = d;
            }
        }
    }
    if (best) {
        best->sameLevelCount = count;
        return *best;
    }
    return NoPair{nearestOffLevel};
}

} // namespace kelvora::ButtonPairSelector
