#include "vision/text/ArabicStrayEdges.h"

#include <algorithm>

#include "support/Text.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
namespace {

bool isStrayEdgeSliver(const RecognizedSymbol& s, const RecognizedWord& w, const std::vector<PixelRect>& glyphs) {
    if (text::hasLetterOrDigit(s.text) || s.box.empty()) return false;
    // A sliver the letters' height, or a box spilling far over and under the word's ink.
    const bool sliver = s.box.width <= std::max(4, s.box.height / 6) && 4 * s.box.height >= 3 * w.box.height;
    if (!sliver && 2 * s.box.height < 3 * w.box.height) return false;
    // A thin mark of its own (a bar, a small type's stop) is a glyph inside those columns.
    constexpr int slack = 2;
    return std::none_of(glyphs.begin(), glyphs.end(), [&](const PixelRect& g) {
        return g.x >= s.box.x - slack && g.right() <= s.box.right() + slack;
    });
}

} // namespace

void ArabicStrayEdges::drop(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs) {
    for (auto& w : label) {
        const auto cps = text::codePoints(w.text);
        if (std::none_of(cps.begin(), cps.end(), ScriptText::isArabicLetter)) continue;
        bool changed = false;
        for (bool front : {true, false})
            while (w.symbols.size() > 1) {
                const auto& end = front ? w.symbols.front() : w.symbols.back();
                if (!isStrayEdgeSliver(end, w, glyphs)) break;
                w.symbols.erase(front ? w.symbols.begin() : w.symbols.end() - 1);
                changed = true;
            }
        if (changed) w.rejoinText();
    }
}

} // namespace kelvora
