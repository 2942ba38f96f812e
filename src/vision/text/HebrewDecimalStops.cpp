/*
 * Tests each inner comma of a word first by the digits around it, then by the shape and depth of
 * the glyph under it, and rejoins the word's text once at the end if a comma changed.
 */
#include "vision/text/HebrewDecimalStops.h"

#include <cstddef>
#include <vector>

#include "vision/text/CurrencySigns.h"
#include "vision/text/DigitRuns.h"

namespace kelvora {

void HebrewDecimalStops::mend(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs) {
    for (auto& w : label) {
        const auto [digitBottom, digitHeight] = digitsBand(w, glyphs, false);
        // Without a height for the digits there is no scale to judge a mark's depth by.
        if (digitHeight == 0) continue;
        bool mended = false;
        for (std::size_t k = 1; k + 1 < w.symbols.size(); ++k) {
            auto& s = w.symbols[k];
            if (s.text != "," || !DigitRuns::isDigit(w.symbols[k - 1].text) || !DigitRuns::isDigit(w.symbols[k + 1].text)) continue;
            // Two digits at most after it, up to the word's end: a thousands group has three.
            std::size_t after = k + 1;
            while (after < w.symbols.size() && DigitRuns::isDigit(w.symbols[after].text)) ++after;
            const auto under = glyphsUnder(s, glyphs);
            if (after != w.symbols.size() || after - k - 1 > 2 || under.size() != 1) continue;
            const PixelRect& mark = under.front();
            // Whole numbers keep the limits exact: a mark 5 wide may be 6 tall but not 7, and
            // beside digits 20 tall it may reach 1 pixel below them but not 2.
            if (5 * mark.height > 6 * mark.width || 10 * (mark.bottom() - digitBottom) >= digitHeight) continue;
            s.text = ".", mended = true;
        }
        if (mended) w.rejoinText();
    }
}

} // namespace kelvora
