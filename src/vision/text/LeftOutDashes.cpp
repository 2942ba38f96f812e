/*
 * Puts a dash back into a line's words where the ink between two of them is one flat bar. Sizes
 * are measured against the median height of the words' boxes, and each bar must pass tests of
 * shape, neighbours and height.
 */
#include "vision/text/LeftOutDashes.h"

#include <algorithm>

#include "vision/text/InkGaps.h"
#include "vision/text/LabelSplitter.h"
#include "vision/text/SymbolWords.h"

namespace kelvora {

void LeftOutDashes::restore(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs) {
    if (label.size() < 2) return;
    std::vector<PixelRect> boxes;
    for (const auto& w : label) boxes.push_back(w.box);
    // The words' boxes reach from the ascenders to the descenders: a dash lies in their middle.
    const double h = LabelSplitter::medianHeight(boxes);
    if (h < 8) return;
    const auto runs = InkGaps::unreadRuns(glyphs, boxes, static_cast<int>(0.4 * h), std::max(2, static_cast<int>(0.1 * h)));
    for (const auto& run : runs) {
        if (run.size() != 1) continue;
        const PixelRect& bar = run.front();
        // With `h` 20, a bar 8 to 32 pixels wide and at most 2 high passes.
        const bool flat = bar.width >= 0.4 * h && bar.width <= 1.6 * h && bar.height <= 0.12 * h;
        if (!flat) continue;
        // Between two words read on one line, halfway up their letters.
        const auto after = std::find_if(label.begin(), label.end(), [&](const RecognizedWord& w) { return w.box.x >= bar.right(); });
        // A bar before the first word or after the last parts nothing.
        if (after == label.begin() || after == label.end()) continue;
        const RecognizedWord& before = *(after - 1);
        if (before.box.right() > bar.x || before.line != after->line) continue;
        const int top = std::max(before.box.y, after->box.y), bottom = std::min(before.box.bottom(), after->box.bottom());
        const double middle = bar.y + 0.5 * bar.height;
        // For words sharing rows 100 to 120, the bar's middle must lie between 105 and 116.
        if (bottom - top < 0.5 * h || middle < top + 0.25 * (bottom - top) || middle > bottom - 0.2 * (bottom - top)) continue;
        // The insertion may invalidate `before` and `after`, so each run searches the label
        // afresh. The dash is no surer than its less sure neighbour.
        label.insert(after, wordOfSymbol({"\u2014", bar, std::min(before.confidence, after->confidence)}, before.line));
    }
}

} // namespace kelvora
