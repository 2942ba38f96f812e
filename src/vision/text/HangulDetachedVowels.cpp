#include "vision/text/HangulDetachedVowels.h"

#include <algorithm>
#include <cstdlib>

namespace kelvora {
namespace {

bool stemAfter(const TextRegion& word, const TextRegion& stem) {
    if (stem.glyphs.size() != 1 || word.glyphs.size() < 2 || word.glyphHeight <= 0) return false;
    const PixelRect& a = word.box;
    const PixelRect& b = stem.box;
    const int h = word.glyphHeight;
    const int gap = b.x - a.right();
    // A word space stands a third of the glyphs' height or more; a bar or a bracket after the
    // word stands as tall as the word or taller.
    return gap >= 0 && 4 * gap <= h && 5 * b.width <= 3 * b.height && 8 * std::abs(b.y - a.y) <= h &&
           5 * b.height >= 3 * h && b.height <= h && 8 * (a.bottom() - b.bottom()) >= h;
}

}  // namespace

std::vector<TextRegion> HangulDetachedVowels::join(std::vector<TextRegion> regions) {
    for (std::size_t i = 0; i < regions.size(); ++i)
        for (std::size_t j = 0; j < regions.size(); ++j) {
            if (i == j || !stemAfter(regions[i], regions[j])) continue;
            TextRegion& word = regions[i];
            word.box = word.box.united(regions[j].box);
            word.glyphs.push_back(regions[j].glyphs.front());
            regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(j));
            if (j < i) --i;
            break;
        }
    return regions;
}

}  // namespace kelvora
