/*
 * Walks neighbouring words of one line and turns a small, low mark in the gap between them into a
 * comma on the earlier word, judging by boxes alone.
 */
#include "vision/text/HangulLineCommas.h"

#include <algorithm>

namespace kelvora {

void HangulLineCommas::restore(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs) {
    const auto underASymbol = [&](const PixelRect& g) {
        return std::any_of(label.begin(), label.end(), [&](const RecognizedWord& w) {
            return std::any_of(w.symbols.begin(), w.symbols.end(), [&](const RecognizedSymbol& s) {
                return s.box.x <= g.centerX() && g.centerX() < s.box.right();
            });
        });
    };
    for (std::size_t i = 0; i + 1 < label.size(); ++i) {
        RecognizedWord& before = label[i];
        const RecognizedWord& after = label[i + 1];
        if (before.symbols.empty() || after.symbols.empty() || before.line != after.line || before.text.ends_with(",")) continue;
        PixelRect line;
        for (const auto& w : label)
            if (w.line == before.line) line = line.united(w.box);
        const PixelRect& last = before.symbols.back().box;
        // Stays 0 when no mark is centred within the word's box, and the pair then gets no comma.
        int baseline = 0;
        for (const auto& g : glyphs)
            if (before.box.x <= g.centerX() && g.centerX() < before.box.right()) baseline = std::max(baseline, g.bottom());
        const int end = after.symbols.front().box.x;
        for (const auto& g : glyphs) {
            if (baseline == 0 || g.x < last.right() - 1 || g.right() > end + 1 || g.x - last.right() > end - g.right()) continue;
            if (2 * g.height > line.height || 3 * g.width > line.height || 2 * g.y < 2 * line.y + line.height || g.bottom() <= baseline + 1)
                continue;
            if (underASymbol(g)) continue;
            // Growing the symbols can leave `last` dangling, so the loop must end here; that also
            // limits each gap to one comma.
            before.symbols.emplace_back(",", g, before.symbols.back().confidence);
            before.rejoinText();
            before.fitToSymbols();
            break;
        }
    }
}

}  // namespace kelvora
