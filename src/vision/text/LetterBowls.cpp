#include "vision/text/LetterBowls.h"

#include <algorithm>

#include "vision/text/DigitRuns.h"

namespace kelvora::LetterBowls {

namespace {

// Whether the glyph under `s` is one of its own (not run into a neighbour) and encloses a counter
// of some size in its lower half, under the symbol's box.
bool enclosesLowerCounter(const RecognizedSymbol& s, Pix* gray) {
    const auto ink = DigitRuns::cells(gray, s.box);
    const auto cell = DigitRuns::cellAt(ink, s.box.centerX());
    if (cell == ink.end() || cell->pieces.size() != 1) return false;
    const PixelRect& box = cell->box;
    if (box.height < 10 || box.height < 0.7 * s.box.height || box.width > 1.4 * s.box.width) return false;
    return std::any_of(cell->holes.begin(), cell->holes.end(), [&](const PixelRect& h) {
        const double middle = h.y + h.height / 2.0;
        return middle >= box.y + 0.5 * box.height && h.width >= 0.25 * box.width && h.height >= 0.15 * box.height &&
               h.centerX() >= s.box.x && h.centerX() < s.box.right();
    });
}

} // namespace

void mend(std::vector<RecognizedWord>& label, Pix* gray) {
    if (!gray) return;
    for (auto& w : label) {
        bool changed = false;
        for (auto& s : w.symbols)
            if (s.text == "h" && enclosesLowerCounter(s, gray)) s.text = "b", changed = true;
        if (changed) w.rejoinText();
    }
}

} // namespace kelvora::LetterBowls
