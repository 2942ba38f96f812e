#include "vision/text/ThaiRepeatMarks.h"

#include <algorithm>
#include <optional>
#include <string>

#include "vision/text/ThaiGlyphShapes.h"
#include "vision/text/ThaiLetters.h"

namespace kelvora {
void ThaiRepeatMarks::mend(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs) {
    const bool any = std::any_of(label.begin(), label.end(), [](const RecognizedWord& w) {
        return std::any_of(w.symbols.begin(), w.symbols.end(), [](const RecognizedSymbol& s) { return s.text == thai::kMaiYamok; });
    });
    if (!any || glyphs.size() < 3) return;
    std::vector<int> heights;
    for (const auto& g : glyphs) heights.push_back(g.height);
    std::sort(heights.begin(), heights.end());
    const int tall = heights[heights.size() * 3 / 4];
    for (auto& w : label) {
        bool changed = false;
        for (auto& s : w.symbols) {
            if (s.text != thai::kMaiYamok) continue;
            // Its ink: the piece at least half a letter tall most across its box (at a small
            // size it runs into the letter before).
            std::optional<PixelRect> ink;
            int most = 0;
            for (const auto& g : glyphs) {
                const int across = std::min(g.right(), s.box.right()) - std::max(g.x, s.box.x);
                if (g.height >= 0.5 * tall && 2 * across >= std::min(g.width, s.box.width) && across > most) ink = g, most = across;
            }
            if (!ink) continue;
            // The line the other letters stand on (with few letters its own foot would set it).
            std::vector<PixelRect> letters;
            for (const auto& g : glyphs)
                if (g.height >= 0.6 * tall && g != *ink) letters.push_back(g);
            const auto line = letters.size() >= 2 ? ThaiGlyphShapes::letterLine(letters) : std::nullopt;
            if (!line) continue;
            // Mai yamok runs a fifth of its height on below the line.
            const int standing = line->baseline - ink->y, below = ink->bottom() - line->baseline;
            if (standing < 0.6 * line->height || 12 * below > standing) continue;
            s.text = thai::kPaiyannoi;
            s.alternative.clear(), s.alternativeShare = 0;
            changed = true;
        }
        if (changed) w.rejoinText();
    }
}

} // namespace kelvora
