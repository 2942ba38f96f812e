/*
 * Takes the baseline from the taller glyphs, then looks for a small mark at that height beside the
 * leftmost symbol of a word ending in a stop. Where there is none, the stop is removed and the
 * word refitted to its other symbols.
 */
#include "vision/text/HebrewFullStops.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "vision/text/HebrewMarks.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {

void HebrewFullStops::dropUnseen(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs, int glyphHeight) {
    const double h = glyphHeight;
    std::vector<int> bottoms;
    for (const auto& g : glyphs)
        if (g.height >= 0.5 * h) bottoms.push_back(g.bottom());
    if (h <= 0 || bottoms.empty()) return;
    const int baseline = lowerMedian(std::move(bottoms));
    for (auto& w : label) {
        const std::size_t n = w.symbols.size();
        // A word ending in two stops or more, as an ellipsis does, is left alone.
        if (n < 2 || w.symbols[n - 1].text != "." || w.symbols[n - 2].text == "." || !HebrewMarks::holdsLetter({w})) continue;
        int lettersLeft = std::numeric_limits<int>::max();
        // The final stop's own box is left out, since its place is what is in doubt.
        for (std::size_t k = 0; k + 1 < n; ++k) lettersLeft = std::min(lettersLeft, w.symbols[k].box.x);
        // With letters 20 tall, a mark may be 7 tall and 12 wide, end within 3 pixels of the
        // baseline, and have its centre from 20 pixels left of the letters' edge to just under 2
        // inside it.
        const bool inked = std::any_of(glyphs.begin(), glyphs.end(), [&](const PixelRect& g) {
            return g.height <= 0.35 * h && g.width <= 0.6 * h && std::abs(g.bottom() - baseline) <= 0.15 * h &&
                   g.centerX() < lettersLeft + 0.1 * h && g.centerX() >= lettersLeft - h;
        });
        if (inked) continue;
        w.symbols.pop_back();
        w.fitToSymbols();
    }
}

} // namespace kelvora
