/*
 * Joins regions that stand one over the other by merging one pair at a time until none qualifies.
 * `joinPairs` does the merging for whatever test it is given, and `joinStackedRows` hands it the
 * geometric test for the rows of one syllable. A merged region goes back among the candidates with
 * its grown box, so it can join a further one.
 */
#include "vision/text/StackedRegions.h"

#include <algorithm>

namespace kelvora {
namespace {

bool standsOnTop(const TextRegion& upper, const TextRegion& lower) {
    const PixelRect& a = upper.box;
    const PixelRect& b = lower.box;
    if (a.empty() || b.empty() || a.centerY() >= b.centerY()) return false;
    const int across = a.columnOverlap(b);
    const int gap = b.y - a.bottom();
    const int height = std::max(a.bottom(), b.bottom()) - std::min(a.y, b.y);
    const int width = std::max(a.right(), b.right()) - std::min(a.x, b.x);
    // The rows share their columns; the sliver between them is a twelfth of the syllable's
    // height, and the two make one square cell.
    return 10 * across >= 7 * std::min(a.width, b.width) && gap >= -1 && 12 * gap <= height && 4 * width <= 5 * height &&
           4 * height <= 5 * width * 2;
}

} // namespace

std::vector<TextRegion> StackedRegions::joinStackedRows(std::vector<TextRegion> regions) {
    return joinPairs(std::move(regions), standsOnTop);
}

std::vector<TextRegion> StackedRegions::joinPairs(std::vector<TextRegion> regions,
                                                  const std::function<bool(const TextRegion&, const TextRegion&)>& stacked) {
    const auto byX = [](const PixelRect& p, const PixelRect& q) { return p.x < q.x; };
    // Each join erases a region and shifts the indices after it, so the scan starts over. The list
    // shrinks with every join, which bounds the loop.
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < regions.size() && !joined; ++i)
            for (std::size_t j = 0; j < regions.size() && !joined; ++j) {
                if (i == j || !stacked(regions[i], regions[j])) continue;
                TextRegion& upper = regions[i];
                const TextRegion& lower = regions[j];
                upper.box = upper.box.united(lower.box);
                upper.glyphs.insert(upper.glyphs.end(), lower.glyphs.begin(), lower.glyphs.end());
                // The lower row's glyphs were appended behind the upper's; sorting brings them
                // back to left-to-right order, and glyphs with equal left edges keep the upper
                // row's first.
                std::stable_sort(upper.glyphs.begin(), upper.glyphs.end(), byX);
                upper.peeledIcons.insert(upper.peeledIcons.end(), lower.peeledIcons.begin(), lower.peeledIcons.end());
                std::stable_sort(upper.peeledIcons.begin(), upper.peeledIcons.end(), byX);
                // The glyphs now span both rows.
                upper.glyphHeight = upper.box.height;
                upper.colon = upper.colon || lower.colon;
                // The erase comes last because `upper` and `lower` refer into `regions` and are no
                // longer valid after it.
                regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(j));
                joined = true;
            }
    }
    return regions;
}

} // namespace kelvora
