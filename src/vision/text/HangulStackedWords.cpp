#include "vision/text/HangulStackedWords.h"

#include <algorithm>

namespace kelvora {
namespace {

bool stackedRows(const TextRegion& upper, const TextRegion& lower) {
    const PixelRect& a = upper.box;
    const PixelRect& b = lower.box;
    if (a.empty() || b.empty() || b.centerY() <= a.bottom() || a.centerY() >= b.y) return false;
    const PixelRect both = a.united(b);
    const int across = std::min(a.right(), b.right()) - std::max(a.x, b.x);
    const int gap = b.y - a.bottom();
    // Lines stand a fifth of their height apart and are each half of their pair's height or
    // less; a word's rows nearly touch or overlap, and the taller holds most of the cells' height.
    return 10 * across >= 7 * std::min(a.width, b.width) && 12 * gap <= both.height &&
           20 * both.height <= 37 * std::max(a.height, b.height) && both.width <= 5 * both.height;
}

}  // namespace

std::vector<TextRegion> HangulStackedWords::join(std::vector<TextRegion> regions) {
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < regions.size() && !joined; ++i)
            for (std::size_t j = 0; j < regions.size() && !joined; ++j) {
                if (i == j || !stackedRows(regions[i], regions[j])) continue;
                TextRegion& upper = regions[i];
                const TextRegion& lower = regions[j];
                upper.box = upper.box.united(lower.box);
                upper.glyphs.insert(upper.glyphs.end(), lower.glyphs.begin(), lower.glyphs.end());
                std::stable_sort(upper.glyphs.begin(), upper.glyphs.end(),
                                 [](const PixelRect& p, const PixelRect& q) { return p.x < q.x; });
                upper.peeledIcons.insert(upper.peeledIcons.end(), lower.peeledIcons.begin(), lower.peeledIcons.end());
                std::stable_sort(upper.peeledIcons.begin(), upper.peeledIcons.end(),
                                 [](const PixelRect& p, const PixelRect& q) { return p.x < q.x; });
                upper.glyphHeight = upper.box.height;
                upper.colon = upper.colon || lower.colon;
                regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(j));
                joined = true;
            }
    }
    return regions;
}

}  // namespace kelvora
