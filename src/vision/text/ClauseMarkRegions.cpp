#include "vision/text/ClauseMarkRegions.h"

#include <algorithm>
#include <optional>

#include "vision/text/LineRegionJoins.h"

namespace kelvora {
namespace {
namespace clauseMarkRegions {

using LineRegionJoins::Band;

// Whether `mark`, after ink ending at x = `end` and before ink from x = `next`, parts two clauses
// of one label: a comma, small, its head on the line and its tail under it, close after the ink
// before and a word space or less before the next; or a dash, long and flat halfway up the
// small letters, a word space or less off both.
bool partsClauses(const PixelRect& mark, int end, int next, const Band& band) {
    const double cap = band.cap();
    const int before = mark.x - end, after = next - mark.right();
    if (before < 0 || after > 1.2 * cap) return false;
    const bool comma = mark.height <= 0.5 * cap && mark.width <= 0.35 * cap && mark.height >= 2 &&
                       mark.y >= band.baseline - 0.35 * cap && mark.bottom() > band.baseline + 0.05 * cap;
    if (comma) return before <= 0.35 * cap && after > before;
    const double up = (band.baseline - mark.centerY()) / cap;
    const bool dash = mark.width >= 0.5 * cap && mark.width <= 2.0 * cap && mark.height <= 0.2 * cap && up >= 0.2 && up <= 0.55;
    return dash && before >= 0.15 * cap && after >= 0.15 * cap && before <= 1.2 * cap;
}

// The right edge of `region`'s ink before `mark`.
int inkBefore(const TextRegion& region, const PixelRect& mark) {
    int end = region.box.x;
    for (const auto& g : region.glyphs)
        if (g != mark && g.x < mark.x) end = std::max(end, g.right());
    return end;
}

// Whether `region` ends in a mark that parts it from a clause from x = `next` on.
bool endsInClauseMark(const TextRegion& region, int next, const Band& band) {
    const auto last = std::max_element(region.glyphs.begin(), region.glyphs.end(),
                                       [](const PixelRect& a, const PixelRect& b) { return a.right() < b.right(); });
    return last != region.glyphs.end() && partsClauses(*last, inkBefore(region, *last), next, band);
}

} // namespace clauseMarkRegions
} // namespace

std::vector<TextRegion> ClauseMarkRegions::join(Pix* gray, std::vector<TextRegion> regions) {
    using namespace clauseMarkRegions;
    if (!gray) return regions;
    LineRegionJoins::joinWhere(regions, [&](TextRegion& left, const TextRegion& right) {
        if (const auto band = LineRegionJoins::sharedBand(left, right); band && band->cap() >= 8) {
            // The mark joined to `left` last, as a region of its own.
            if (endsInClauseMark(left, right.box.x, *band)) return true;
            // The mark between the two, left out of both.
            const int gap = right.box.x - left.box.right();
            if (gap < 0.3 * band->cap() || gap > 4.0 * band->cap()) return false;
            const auto mark = LineRegionJoins::loneMarkBetween(gray, left, right, *band);
            if (!mark || !partsClauses(*mark, left.box.right(), right.box.x, *band)) return false;
            LineRegionJoins::takeMark(left, *mark);
            return true;
        }
        // The mark found as a region of its own, before the next region of the line.
        const auto band = LineRegionJoins::sharedBand(left, left);
        if (!band || band->cap() < 8 || right.glyphs.size() != 1) return false;
        const auto next = LineRegionJoins::nextOnLine(regions, static_cast<std::size_t>(&right - regions.data()));
        return next && LineRegionJoins::sharedBand(left, regions[*next]) &&
               partsClauses(right.glyphs[0], left.box.right(), regions[*next].box.x, *band);
    });
    return regions;
}

} // namespace kelvora
