/*
 * Judges from the boxes alone, with tolerances scaled to the capital's height, whether what stands
 * to its right makes it a letter.
 */
#include "vision/text/OpeningCapitals.h"

#include <algorithm>
#include <cmath>

namespace kelvora::OpeningCapitals {

bool opensWord(const PixelRect& mark, const std::vector<PixelRect>& line) {
    const double h = mark.height;
    if (h < 24) return false;
    const double slack = 0.06 * h + 2;
    auto onBaseline = [&](const PixelRect& g) { return std::abs(g.bottom() - mark.bottom()) <= slack; };
    const bool smallLettersAfter = std::any_of(line.begin(), line.end(), [&](const PixelRect& g) {
        const int gap = g.x - mark.right();
        // At h = 50 a neighbour 28 to 45 pixels tall counts, from 2 pixels of overlap to a gap of
        // 5.
        return gap >= -0.05 * h && gap <= 0.1 * h && onBaseline(g) && g.height >= 0.55 * h && g.height <= 0.9 * h;
    });
    if (smallLettersAfter) return true;
    const bool accented = std::any_of(line.begin(), line.end(), [&](const PixelRect& a) {
        return a.height <= 0.35 * h && a.width <= 0.6 * mark.width && a.bottom() <= mark.y + 2 &&
               a.bottom() >= mark.y - 0.35 * h && std::abs(a.centerX() - mark.centerX()) <= 0.25 * mark.width;
    });
    // The accent alone is not enough: a glyph within slack of the capital's height must follow, at
    // h = 50 up to 40 pixels off.
    return accented && std::any_of(line.begin(), line.end(), [&](const PixelRect& g) {
        const int gap = g.x - mark.right();
        return gap >= 0 && gap <= 0.8 * h && onBaseline(g) && std::abs(g.height - h) <= slack;
    });
}

} // namespace kelvora::OpeningCapitals
