#include "vision/text/ArabicLineEndDashes.h"

#include <algorithm>

#include "support/Text.h"
#include "vision/text/ArabicIndicDigits.h"
#include "vision/text/ScriptText.h"

namespace kelvora {

void ArabicLineEndDashes::restore(std::vector<RecognizedWord>& label, double glyphHeight, Pix* gray) {
    if (!gray || glyphHeight <= 0 || label.empty()) return;
    const double h = glyphHeight;
    PixelRect line;
    bool arabic = false;
    for (const auto& w : label) {
        line = line.united(w.box);
        const auto cps = text::codePoints(w.text);
        arabic = arabic || std::any_of(cps.begin(), cps.end(), ScriptText::isArabicLetter);
    }
    const auto last = std::min_element(label.begin(), label.end(), [](const RecognizedWord& a, const RecognizedWord& b) {
        return a.box.x < b.box.x;
    });
    if (!arabic || line.height <= 0 || last->symbols.empty() || ScriptText::isDash(last->text)) return;
    const auto end = text::codePoints(last->symbols.back().text);
    if (end.empty() || (end.back() >= U'0' && end.back() <= U'9') || ArabicIndicDigits::isNumberCharacter(end.back())) return;
    // Past the line's left end by more than a dash's length and a space.
    const int reach = static_cast<int>(3 * h), pad = static_cast<int>(h / 3);
    const PixelRect area{line.x - reach, line.y - pad, reach + line.width, line.height + 2 * pad};
    const auto marks = ArabicIndicDigits::marks(gray, area);
    if (marks.size() < 2) return;
    // The marks run left to right: the dash is the first, the last word's ink the next.
    const auto& dash = marks[0];
    const PixelRect& b = dash.box;
    const int gap = marks[1].box.x - b.right();
    if (dash.pieces.size() != 1 || b.x <= area.x + 1 || b.centerX() >= last->box.x || b.height > 0.25 * h || 3 * b.height > b.width ||
        gap < 0.15 * h || gap > 1.2 * h || 4 * (b.centerY() - line.y) < line.height || 4 * (line.bottom() - b.centerY()) < line.height)
        return;
    if (b.width < 0.8 * h) return;
    RecognizedWord w;
    w.symbols.emplace_back("\u2014", b, last->confidence);
    w.fitToSymbols();
    w.confidence = last->confidence;
    w.line = last->line;
    label.insert(last, std::move(w));
}

} // namespace kelvora
