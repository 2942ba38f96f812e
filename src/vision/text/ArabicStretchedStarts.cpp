#include "vision/text/ArabicStretchedStarts.h"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "support/Text.h"
#include "vision/text/InkGaps.h"
#include "vision/text/ScriptText.h"

namespace kelvora::ArabicStretchedStarts {

void cut(const TextRegion& region, std::vector<RecognizedWord>& words) {
    const int h = region.glyphHeight;
    if (h <= 0) return;
    const auto columns = InkGaps::columns(region.glyphs);
    for (auto& w : words) {
        if (w.symbols.size() < 2) continue;
        auto first = std::max_element(w.symbols.begin(), w.symbols.end(),
                                      [](const RecognizedSymbol& a, const RecognizedSymbol& b) { return a.box.right() < b.box.right(); });
        const auto cps = text::codePoints(first->text);
        if (cps.size() != 1 || !ScriptText::isArabicLetter(cps[0]) || first->box.width <= h) continue;
        // The line's ink from the word's other letters on, left to right: the first word space in
        // it ends the letter's own.
        PixelRect rest;
        for (const auto& s : w.symbols)
            if (&s != &*first) rest = rest.united(s.box);
        PixelRect& b = first->box;
        const int from = std::min(b.x, rest.right());
        std::optional<int> end;
        int last = -1;
        for (const auto& [x0, x1] : columns) {
            if (x1 <= from || x0 >= b.right()) continue;
            if (last >= 0 && 4 * (x0 - last) >= h) {
                end = last;
                break;
            }
            last = std::max(last, x1);
        }
        if (!end) continue;
        // A letter whose box lies all on the next ink keeps a sliver where its word ends.
        const int left = std::min(b.x, *end - 1);
        b = {left, b.y, *end - left, b.height};
        PixelRect letters;
        for (const auto& s : w.symbols) letters = letters.united(s.box);
        w.box = {letters.x, w.box.y, letters.width, w.box.height};
        w.inkLeft = w.inkRight = 0;
    }
}

} // namespace kelvora::ArabicStretchedStarts
