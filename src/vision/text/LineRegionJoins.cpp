/*
 * Merges regions of one line that were found apart. joinWhere drives it: nextOnLine picks a
 * region's right neighbour, the caller's predicate accepts or refuses the pair, and joinInto
 * merges the two before the neighbour is erased. The other helpers measure the regions and the gap
 * between them.
 */
#include "vision/text/LineRegionJoins.h"

#include <algorithm>
#include <cmath>

#include "vision/text/InkWindow.h"

namespace kelvora::LineRegionJoins {
std::optional<Band> sharedBand(const TextRegion& left, const TextRegion& right) {
    const int h = std::max(left.glyphHeight, right.glyphHeight);
    // The empty checks also guard baselineOf, which reads a middle element and so needs a glyph.
    if (h < 8 || std::min(left.glyphHeight, right.glyphHeight) < 0.5 * h || left.glyphs.empty() || right.glyphs.empty())
        return std::nullopt;
    const int a = baselineOf(left), b = baselineOf(right);
    if (std::abs(a - b) > 0.15 * h) return std::nullopt;
    Band band;
    band.baseline = band.top = std::max(a, b);
    // With h 20 and baselines 100 and 102 the band stands on 102, and only glyphs reaching down to
    // 99 may raise its top; with none, cap() is 0.
    for (const TextRegion* r : {&left, &right})
        for (const auto& g : r->glyphs)
            if (g.height >= 0.8 * r->glyphHeight && g.bottom() >= band.baseline - 0.15 * h) band.top = std::min(band.top, g.y);
    return band;
}

std::optional<PixelRect> loneMarkBetween(Pix* gray, const TextRegion& left, const TextRegion& right, int top, int bottom) {
    const InkWindow ink(gray, {left.box.right(), top, right.box.x - left.box.right(), bottom - top});
    if (ink.empty()) return std::nullopt;
    const auto marks = ink.markBoxes();
    if (marks.size() != 1) return std::nullopt;
    return marks.front();
}

std::optional<PixelRect> loneMarkBetween(Pix* gray, const TextRegion& left, const TextRegion& right, const Band& band) {
    const int pad = static_cast<int>(std::max(3.0, band.cap() / 3));
    return loneMarkBetween(gray, left, right, band.top - pad, band.baseline + pad);
}

bool raisedDot(const PixelRect& mark, int baseline, double height) {
    const bool round = mark.width <= 1.6 * mark.height && mark.height <= 1.6 * mark.width && mark.height >= 2 && mark.height <= 0.35 * height;
    // For glyphs 20 tall on baseline 100, a mark centred on 90 gives 0.5 and passes, while one
    // centred on 98 gives 0.1 and fails.
    const double up = (baseline - mark.centerY()) / height;
    return round && up >= 0.2 && up <= 0.7 && mark.bottom() <= baseline - 0.1 * height;
}

int baselineOf(const TextRegion& r) {
    std::vector<int> bottoms;
    for (const auto& g : r.glyphs) bottoms.push_back(g.bottom());
    // An even count takes the lower-lying middle: feet 30, 30, 30, 36 give 30, but 30 and 36 give
    // 36.
    std::nth_element(bottoms.begin(), bottoms.begin() + static_cast<std::ptrdiff_t>(bottoms.size() / 2), bottoms.end());
    return bottoms[bottoms.size() / 2];
}

std::optional<std::size_t> nextOnLine(const std::vector<TextRegion>& regions, std::size_t i) {
    std::optional<std::size_t> next;
    for (std::size_t j = 0; j < regions.size(); ++j) {
        const PixelRect &a = regions[i].box, &b = regions[j].box;
        if (j == i || b.x < a.right() || b.bottom() <= a.y || b.y >= a.bottom()) continue;
        if (!next || b.x < regions[*next].box.x) next = j;
    }
    return next;
}

void joinInto(TextRegion& left, const TextRegion& right) {
    left.glyphs.insert(left.glyphs.end(), right.glyphs.begin(), right.glyphs.end());
    left.box = left.box.united(right.box);
    left.glyphHeight = std::max(left.glyphHeight, right.glyphHeight);
    left.colon = left.colon || right.colon;
    // Only icons left of the label survive here; those facing the gap would now lie inside it.
    std::erase_if(left.peeledIcons, [&](const PixelRect& m) { return m.x >= left.box.x; });
    for (const auto& m : right.peeledIcons)
        if (m.x >= right.box.right()) left.peeledIcons.push_back(m);
}

void takeMark(TextRegion& region, const PixelRect& mark) {
    // glyphHeight is left alone, so a small dot does not change the size the region is compared
    // by.
    region.glyphs.push_back(mark);
    region.box = region.box.united(mark);
}

void joinWhere(std::vector<TextRegion>& regions, const std::function<bool(TextRegion& left, const TextRegion& right)>& joins) {
    for (std::size_t i = 0; i < regions.size(); ++i) {
        const auto next = nextOnLine(regions, i);
        if (!next || !joins(regions[i], regions[*next])) continue;
        joinInto(regions[i], regions[*next]);
        regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(*next));
        // Erasing an earlier element shifts the joined region down one. The second step back
        // cancels the loop's ++i so the region is tried again; at index 0 the unsigned wrap is
        // undone by that ++i.
        if (*next < i) --i;
        --i;
    }
}

void joinAcrossMarks(std::vector<TextRegion>& regions,
                     const std::function<std::optional<PixelRect>(const TextRegion& left, const TextRegion& right)>& markBetween) {
    joinWhere(regions, [&](TextRegion& left, const TextRegion& right) {
        const auto mark = markBetween(left, right);
        if (!mark) return false;
        takeMark(left, *mark);
        return true;
    });
}

} // namespace kelvora::LineRegionJoins
