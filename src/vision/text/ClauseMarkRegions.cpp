#include "vision/text/ClauseMarkRegions.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "vision/text/InkWindow.h"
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

// Whether `mark`, a region of its own or one's last glyph, parts two items of one label as
// `partsClauses` does, or as a middle dot ("8 вер. · 7:15"): raised off the line, a word space or
// less off both.
bool partsItems(const PixelRect& mark, int end, int next, const Band& band) {
    const double cap = band.cap();
    const int before = mark.x - end, after = next - mark.right();
    const bool dot = LineRegionJoins::raisedDot(mark, band.baseline, cap) && before >= 0.15 * cap && after >= 0.15 * cap &&
                     before <= 1.2 * cap && after <= 1.2 * cap;
    return dot || partsClauses(mark, end, next, band);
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
    return last != region.glyphs.end() && partsItems(*last, inkBefore(region, *last), next, band);
}

// The stop closing an abbreviation and the middle dot after it, between `left` and `right`
// ("8 вер. · 7:15"): the only two marks there, the stop small on the baseline close after the
// ink before, the dot raised a word space or so off the stop and off the ink after.
std::optional<std::pair<PixelRect, PixelRect>> stopAndDotBetween(Pix* gray, const TextRegion& left, const TextRegion& right,
                                                                 const Band& band) {
    const double cap = band.cap();
    const int pad = static_cast<int>(std::max(3.0, cap / 3));
    const InkWindow ink(gray, {left.box.right(), band.top - pad, right.box.x - left.box.right(), band.baseline - band.top + 2 * pad});
    if (ink.empty()) return std::nullopt;
    auto marks = ink.markBoxes();
    if (marks.size() != 2) return std::nullopt;
    std::sort(marks.begin(), marks.end(), [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; });
    const PixelRect &stop = marks[0], &dot = marks[1];
    const bool onLine = stop.height >= 2 && stop.height <= 0.3 * cap && stop.width <= 0.3 * cap &&
                        std::abs(stop.bottom() - band.baseline) <= std::max(1.0, 0.1 * cap) && stop.x - left.box.right() <= 0.35 * cap;
    const int afterStop = dot.x - stop.right(), beforeNext = right.box.x - dot.right();
    const bool spaced = afterStop >= 0.15 * cap && afterStop <= 1.2 * cap && beforeNext >= 0.15 * cap && beforeNext <= 1.2 * cap;
    if (!onLine || !spaced || !LineRegionJoins::raisedDot(dot, band.baseline, cap)) return std::nullopt;
    return std::make_pair(stop, dot);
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
            if (const auto marks = stopAndDotBetween(gray, left, right, *band)) {
                LineRegionJoins::takeMark(left, marks->first);
                LineRegionJoins::takeMark(left, marks->second);
                return true;
            }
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
               partsItems(right.glyphs[0], left.box.right(), regions[*next].box.x, *band);
    });
    return regions;
}

} // namespace kelvora
