#include "vision/text/ArabicSplitNumbers.h"

#include <algorithm>
#include <optional>

#include "vision/text/ArabicIndicDigits.h"
#include "vision/text/LineRegionJoins.h"

namespace kelvora {
namespace {

// Whether one number read from the ink around both regions has digits inside each of them,
// and between them only small marks of its own, the ones the region finder shed.
bool numberRunsAcross(Pix* gray, const TextRegion& left, const TextRegion& right) {
    const int h = std::max(left.glyphHeight, right.glyphHeight);
    if (h < 8 || std::min(left.glyphHeight, right.glyphHeight) < 0.6 * h) return false;
    const int gap = right.box.x - left.box.right();
    if (gap < 0 || gap > 2 * h) return false;
    const PixelRect both = left.box.united(right.box);
    const int pad = std::max(4, h / 3);
    for (const auto& n : ArabicIndicDigits::numbers(gray, {both.x - pad, both.y - pad, both.width + 2 * pad, both.height + 2 * pad})) {
        auto digitIn = [&](const PixelRect& r) {
            return std::any_of(n.glyphs.begin(), n.glyphs.end(), [&](const RecognizedSymbol& g) {
                return r.containsPoint(g.box.centerX(), g.box.centerY());
            });
        };
        bool shed = false, small = true;
        for (const auto& g : n.glyphs)
            if (g.box.centerX() >= left.box.right() && g.box.centerX() < right.box.x) shed = true, small = small && g.box.height < 0.6 * h;
        if (shed && small && digitIn(left.box) && digitIn(right.box)) return true;
    }
    return false;
}

} // namespace

std::vector<TextRegion> ArabicSplitNumbers::join(Pix* gray, std::vector<TextRegion> regions) {
    if (!gray) return regions;
    LineRegionJoins::joinWhere(regions, [&](const TextRegion& left, const TextRegion& right) { return numberRunsAcross(gray, left, right); });
    return regions;
}

} // namespace kelvora
