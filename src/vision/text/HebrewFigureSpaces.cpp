/*
 * Measures the ink gaps between neighbouring words, derives from them the least width that counts
 * as a space, and cuts words where a letter and a digit stand that far apart. The word gaps are
 * gathered before the first cut, so the limit stays the same for the whole line.
 */
#include "vision/text/HebrewFigureSpaces.h"

#include <algorithm>
#include <numeric>

#include "vision/text/DigitRuns.h"
#include "vision/text/HebrewMarks.h"
#include "vision/text/InkGaps.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace {

// The widest free run of the line's ink between two boxes, either order.
int gapBetween(const std::vector<PixelRect>& glyphs, const PixelRect& a, const PixelRect& b) {
    const PixelRect& left = a.centerX() < b.centerX() ? a : b;
    const PixelRect& right = &left == &a ? b : a;
    return InkGaps::widestGap(glyphs, left.right(), right.x).value_or(0);
}

} // namespace

void HebrewFigureSpaces::mend(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs, int glyphHeight) {
    if (glyphs.empty() || glyphHeight <= 0) return;
    // The line's own word spaces, where it has some: a face may set them tight.
    std::vector<int> spaces;
    std::vector<std::size_t> order(label.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Indices are sorted instead of the words, so that neighbours on the line can be measured
    // while `label` keeps its own order.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return label[a].box.x < label[b].box.x; });
    for (std::size_t n = 1; n < order.size(); ++n)
        spaces.push_back(gapBetween(glyphs, label[order[n - 1]].box, label[order[n]].box));
    // Glyphs 20 tall ask for 4 pixels; word spaces with a median of 10 raise that to 6.
    const double least = std::max(0.2 * glyphHeight, spaces.empty() ? 0.0 : 0.6 * upperMedian(spaces));
    for (std::size_t k = 0; k < label.size(); ++k)
        for (std::size_t i = 1; i < label[k].symbols.size(); ++i) {
            const RecognizedSymbol &a = label[k].symbols[i - 1], &b = label[k].symbols[i];
            const bool meet = (HebrewMarks::isLetter(a.text) && DigitRuns::isDigit(b.text)) ||
                              (DigitRuns::isDigit(a.text) && HebrewMarks::isLetter(b.text));
            if (!meet || gapBetween(glyphs, a.box, b.box) < least) continue;
            // The cut changes `label`, which `a` and `b` refer into, so the inner loop has to end
            // here. The outer loop reads the size anew each turn, and so reaches words added after
            // `k`.
            splitWordAt(label, k, i);
            break;
        }
}

} // namespace kelvora
