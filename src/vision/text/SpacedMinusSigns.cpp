#include "vision/text/SpacedMinusSigns.h"

#include <algorithm>
#include <cstddef>

#include "vision/text/CurrencySigns.h"
#include "vision/text/DigitRuns.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
namespace {
namespace spacedMinusSigns {

// The engine may box a thin bar on a row or two of its ink, short of its ends: then the mark
// its box's middle lies in is its ink.
PixelRect barInk(const RecognizedSymbol& dash, const std::vector<PixelRect>& glyphs) {
    const PixelRect under = inkUnder(dash, glyphs);
    if (!(under == dash.box)) return under;
    for (const auto& g : glyphs)
        if (g.containsPoint(dash.box.centerX(), dash.box.centerY())) return g;
    return under;
}

} // namespace spacedMinusSigns
} // namespace

void SpacedMinusSigns::mend(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs) {
    for (std::size_t i = 1; i + 1 < label.size(); ++i) {
        const auto& before = label[i - 1].symbols;
        const auto& dash = label[i].symbols;
        auto& figure = label[i + 1].symbols;
        if (dash.size() != 1 || !ScriptText::isDash(dash.front().text) || before.empty() || figure.empty() ||
            !DigitRuns::isDigit(figure.front().text) || DigitRuns::isDigit(before.back().text))
            continue;
        const PixelRect bar = spacedMinusSigns::barInk(dash.front(), glyphs), digit = inkUnder(figure.front(), glyphs);
        const PixelRect word = inkUnder(before.back(), glyphs);
        const int after = digit.x - bar.right(), space = bar.x - word.right();
        if (4 * after >= digit.height || space < 2 * std::max(after, 1)) continue;
        RecognizedSymbol minus = dash.front();
        minus.text = "\u2212";
        figure.insert(figure.begin(), minus);
        label[i + 1].fitToSymbols();
        label.erase(label.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

} // namespace kelvora
