#include "vision/text/SpacedMinusSigns.h"

#include <cstddef>

#include "vision/text/CurrencySigns.h"
#include "vision/text/DigitRuns.h"

namespace kelvora {
namespace {
namespace spacedMinusSigns {

bool isDash(const std::string& s) { return s == "-" || s == "\u2212" || s == "\u2013" || s == "\u2014"; }

// The marks whose middle lies in the symbol's box, else the symbol's own box.
PixelRect inkOf(const RecognizedSymbol& s, const std::vector<PixelRect>& glyphs) {
    PixelRect ink;
    for (const auto& g : glyphsUnder(s, glyphs)) ink = ink.united(g);
    return ink.empty() ? s.box : ink;
}

} // namespace spacedMinusSigns
} // namespace

void SpacedMinusSigns::mend(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs) {
    using namespace spacedMinusSigns;
    for (std::size_t i = 1; i + 1 < label.size(); ++i) {
        const auto& before = label[i - 1].symbols;
        const auto& dash = label[i].symbols;
        auto& figure = label[i + 1].symbols;
        if (dash.size() != 1 || !isDash(dash.front().text) || before.empty() || figure.empty() ||
            !DigitRuns::isDigit(figure.front().text) || DigitRuns::isDigit(before.back().text))
            continue;
        const PixelRect bar = inkOf(dash.front(), glyphs), digit = inkOf(figure.front(), glyphs);
        const PixelRect word = inkOf(before.back(), glyphs);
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
