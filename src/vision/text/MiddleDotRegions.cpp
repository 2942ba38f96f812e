#include "vision/text/MiddleDotRegions.h"

#include <optional>

#include "vision/text/LineRegionJoins.h"

namespace kelvora {
namespace {
namespace middleDotRegions {

// The lone dot between two regions of one line, or none.
std::optional<PixelRect> dotBetween(Pix* gray, const TextRegion& left, const TextRegion& right) {
    const auto band = LineRegionJoins::sharedBand(left, right);
    if (!band) return std::nullopt;
    const int baseline = band->baseline;
    const double cap = band->cap();
    const int gap = right.box.x - left.box.right();
    if (cap < 8 || gap < 0.3 * cap || gap > 2.2 * cap) return std::nullopt;
    const auto dot = LineRegionJoins::loneMarkBetween(gray, left, right, *band);
    if (!dot) return std::nullopt;
    // A word space or so on either side, no more.
    const bool spaced = dot->x - left.box.right() <= 1.2 * cap && right.box.x - dot->right() <= 1.2 * cap;
    if (!LineRegionJoins::raisedDot(*dot, baseline, cap) || !spaced) return std::nullopt;
    return dot;
}

} // namespace middleDotRegions
} // namespace

std::vector<TextRegion> MiddleDotRegions::join(Pix* gray, std::vector<TextRegion> regions) {
    using namespace middleDotRegions;
    if (!gray) return regions;
    LineRegionJoins::joinAcrossMarks(regions, [&](const TextRegion& left, const TextRegion& right) {
        return dotBetween(gray, left, right);
    });
    return regions;
}

} // namespace kelvora
