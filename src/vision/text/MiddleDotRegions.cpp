#include "vision/text/MiddleDotRegions.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "vision/text/InkWindow.h"
#include "vision/text/LineRegionJoins.h"

namespace kelvora {
namespace {
namespace middleDotRegions {

// The lone dot between two regions of one line, or none. Small letters may set one region's
// glyphs at the x-height: the capitals' and figures' top of both measures the dot's height.
std::optional<PixelRect> dotBetween(Pix* gray, const TextRegion& left, const TextRegion& right) {
    const int h = std::max(left.glyphHeight, right.glyphHeight);
    if (h < 8 || std::min(left.glyphHeight, right.glyphHeight) < 0.5 * h || left.glyphs.empty() || right.glyphs.empty())
        return std::nullopt;
    const int a = LineRegionJoins::baselineOf(left), b = LineRegionJoins::baselineOf(right);
    if (std::abs(a - b) > 0.15 * h) return std::nullopt;
    const int baseline = std::max(a, b);
    int top = baseline;
    for (const TextRegion* r : {&left, &right})
        for (const auto& g : r->glyphs)
            if (g.height >= 0.8 * r->glyphHeight && g.bottom() >= baseline - 0.15 * h) top = std::min(top, g.y);
    const double cap = baseline - top;
    const int gap = right.box.x - left.box.right();
    if (cap < 8 || gap < 0.3 * cap || gap > 2.2 * cap) return std::nullopt;
    const int pad = static_cast<int>(std::max(3.0, cap / 3));
    const InkWindow ink(gray, {left.box.right(), top - pad, gap, baseline - top + 2 * pad});
    if (ink.empty()) return std::nullopt;
    const auto marks = ink.marks();
    if (marks.size() != 1) return std::nullopt;
    PixelRect dot{marks.front().front().first, marks.front().front().second, 1, 1};
    for (const auto& [x, y] : marks.front()) dot = dot.united({x, y, 1, 1});
    const double up = (baseline - dot.centerY()) / cap;
    const bool round = dot.width <= 1.6 * dot.height && dot.height <= 1.6 * dot.width && dot.height <= 0.35 * cap && dot.height >= 2;
    // Off the baseline, where a stop sits.
    const bool raised = up >= 0.2 && up <= 0.7 && dot.bottom() <= baseline - 0.1 * cap;
    // A word space or so on either side, no more.
    const bool spaced = dot.x - left.box.right() <= 1.2 * cap && right.box.x - dot.right() <= 1.2 * cap;
    if (!round || !raised || !spaced) return std::nullopt;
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
