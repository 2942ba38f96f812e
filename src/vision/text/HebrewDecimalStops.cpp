#include "vision/text/HebrewDecimalStops.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace kelvora {
namespace {

bool isDigit(const std::string& s) { return s.size() == 1 && s[0] >= '0' && s[0] <= '9'; }

// The marks of the line whose middle lies in the symbol's box.
std::vector<PixelRect> marksIn(const RecognizedSymbol& s, const std::vector<PixelRect>& glyphs) {
    std::vector<PixelRect> in;
    for (const auto& g : glyphs)
        if (s.box.containsPoint(g.centerX(), g.centerY())) in.push_back(g);
    return in;
}

} // namespace

void HebrewDecimalStops::mend(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs) {
    for (auto& w : label) {
        int digitBottom = 0, digitHeight = 0;
        for (const auto& s : w.symbols)
            if (isDigit(s.text))
                for (const auto& g : marksIn(s, glyphs)) digitBottom = std::max(digitBottom, g.bottom()), digitHeight = std::max(digitHeight, g.height);
        if (digitHeight == 0) continue;
        bool mended = false;
        for (std::size_t k = 1; k + 1 < w.symbols.size(); ++k) {
            auto& s = w.symbols[k];
            if (s.text != "," || !isDigit(w.symbols[k - 1].text) || !isDigit(w.symbols[k + 1].text)) continue;
            // Two digits at most after it, up to the word's end: a thousands group has three.
            std::size_t after = k + 1;
            while (after < w.symbols.size() && isDigit(w.symbols[after].text)) ++after;
            const auto under = marksIn(s, glyphs);
            if (after != w.symbols.size() || after - k - 1 > 2 || under.size() != 1) continue;
            const PixelRect& mark = under.front();
            if (5 * mark.height > 6 * mark.width || 10 * (mark.bottom() - digitBottom) >= digitHeight) continue;
            s.text = ".", mended = true;
        }
        if (mended) w.rejoinText();
    }
}

} // namespace kelvora
