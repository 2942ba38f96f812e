#include "vision/text/HanLineEndDashes.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <iterator>

#include "vision/text/ArabicIndicDigits.h"
#include "vision/text/ArabicLinePunctuation.h"
#include "vision/text/HanLineSigns.h"
#include "vision/text/ScriptText.h"

namespace kelvora {

void HanLineEndDashes::restore(std::vector<RecognizedWord>& label, double glyphHeight, Pix* gray) {
    if (!gray || glyphHeight <= 0 || label.empty() || HanLineSigns::hanAndKanaCount(label) == 0) return;
    const double h = glyphHeight;
    const PixelRect line = ArabicLinePunctuation::lineOf(label);
    const auto last = std::max_element(label.begin(), label.end(), [](const RecognizedWord& a, const RecognizedWord& b) {
        return a.box.right() < b.box.right();
    });
    if (line.height <= 0 || last->symbols.empty() || ScriptText::isDash(last->symbols.back().text)) return;
    const int reach = static_cast<int>(3 * h), pad = static_cast<int>(h / 3);
    const int from = last->box.x;
    const PixelRect area = PixelRect{from, line.y - pad, line.right() + reach - from, line.height + 2 * pad}.intersected(
        {0, 0, pixGetWidth(gray), pixGetHeight(gray)});
    const auto marks = ArabicIndicDigits::marks(gray, area);
    if (marks.size() < 2) return;
    // The marks run left to right: the first one past the last word is the dash.
    const auto dash = std::find_if(marks.begin(), marks.end(), [&](const ArabicIndicDigits::Mark& m) { return m.box.x >= last->box.right(); });
    if (dash == marks.begin() || dash == marks.end()) return;
    const PixelRect& b = dash->box;
    const int gap = b.x - std::prev(dash)->box.right();
    if (dash->pieces.size() != 1 || b.height > 0.2 * h || 3 * b.height > b.width || b.width < 0.7 * h || b.width > 1.5 * h ||
        gap < 0.15 * h || gap > 1.2 * h || 4 * (b.centerY() - line.y) < line.height || 4 * (line.bottom() - b.centerY()) < line.height)
        return;
    // Nothing after it within a glyph's width, and the window not cut short by the screen's edge.
    if (std::next(dash) != marks.end() && std::next(dash)->box.x - b.right() < h) return;
    if (b.right() + h > area.right()) return;
    last->endWithGlyph(last->symbols.size(), "\u2014", b, last->confidence);
}

} // namespace kelvora
