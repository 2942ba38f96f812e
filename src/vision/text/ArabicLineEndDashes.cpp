#include "vision/text/ArabicLineEndDashes.h"

#include <leptonica/allheaders.h>

#include <algorithm>

#include "vision/text/ArabicIndicDigits.h"
#include "vision/text/ArabicLinePunctuation.h"
#include "vision/text/ScriptText.h"

namespace kelvora {

void ArabicLineEndDashes::restore(std::vector<RecognizedWord>& label, double glyphHeight, Pix* gray) {
    if (!gray || glyphHeight <= 0 || label.empty()) return;
    const double h = glyphHeight;
    const PixelRect line = ArabicLinePunctuation::lineOf(label);
    const bool arabic = ArabicLinePunctuation::holdsArabicLetter(label);
    const auto last = std::min_element(label.begin(), label.end(), [](const RecognizedWord& a, const RecognizedWord& b) {
        return a.box.x < b.box.x;
    });
    if (!arabic || line.height <= 0 || last->symbols.empty() || ScriptText::isDash(last->text)) return;
    if (ArabicLinePunctuation::endsWithDigit(*last)) return;
    // Past the line's left end by more than a dash's length and a space.
    const int reach = static_cast<int>(3 * h), pad = static_cast<int>(h / 3);
    const PixelRect area{line.x - reach, line.y - pad, reach + line.width, line.height + 2 * pad};
    const auto marks = ArabicIndicDigits::marks(gray, area);
    // A mark touching the window's left side, or the screen's edge, may run on past it.
    const PixelRect seen = area.intersected({0, 0, pixGetWidth(gray), pixGetHeight(gray)});
    if (marks.size() < 2) return;
    // The marks run left to right: the dash is the first, the last word's ink the next.
    const auto& dash = marks[0];
    const PixelRect& b = dash.box;
    const int gap = marks[1].box.x - b.right();
    if (dash.pieces.size() != 1 || b.x <= seen.x + 1 || b.centerX() >= last->box.x || b.height > 0.25 * h || 3 * b.height > b.width ||
        gap < 0.15 * h || gap > 1.2 * h || 4 * (b.centerY() - line.y) < line.height || 4 * (line.bottom() - b.centerY()) < line.height)
        return;
    if (b.width < ArabicLinePunctuation::emDashLength * h) return;
    RecognizedWord w;
    w.symbols.emplace_back("\u2014", b, last->confidence);
    w.fitToSymbols();
    w.confidence = last->confidence;
    w.line = last->line;
    label.insert(last, std::move(w));
}

} // namespace kelvora
