#include "vision/text/ArabicSplitNumbers.h"

#include <algorithm>
#include <optional>

#include "vision/text/ArabicIndicDigits.h"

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
    for (std::size_t i = 0; i < regions.size(); ++i) {
        // The nearest region on the right of this one's line.
        std::optional<std::size_t> next;
        for (std::size_t j = 0; j < regions.size(); ++j) {
            const PixelRect &a = regions[i].box, &b = regions[j].box;
            if (j == i || b.x < a.right() || b.bottom() <= a.y || b.y >= a.bottom()) continue;
            if (!next || b.x < regions[*next].box.x) next = j;
        }
        if (!next || !numberRunsAcross(gray, regions[i], regions[*next])) continue;
        TextRegion& left = regions[i];
        TextRegion right = std::move(regions[*next]);
        left.glyphs.insert(left.glyphs.end(), right.glyphs.begin(), right.glyphs.end());
        left.box = left.box.united(right.box);
        left.glyphHeight = std::max(left.glyphHeight, right.glyphHeight);
        left.colon = left.colon || right.colon;
        // Only the icons at the joined label's ends stay peeled.
        std::erase_if(left.peeledIcons, [&](const PixelRect& m) { return m.x >= left.box.x; });
        for (const auto& m : right.peeledIcons)
            if (m.x >= right.box.right()) left.peeledIcons.push_back(m);
        regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(*next));
        if (*next < i) --i;
        --i;  // the joined label may run on into a third part
    }
    return regions;
}

} // namespace kelvora
