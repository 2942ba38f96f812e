#include "vision/text/FiguresReadAsOne.h"

#include <algorithm>

#include "vision/text/DigitRuns.h"

namespace kelvora {
namespace {

// Whether a symbol of `words` other than `self` stands on `mark` (its middle inside the mark).
bool readByAnother(const std::vector<RecognizedWord>& words, const RecognizedSymbol* self, const PixelRect& mark) {
    for (const auto& w : words)
        for (const auto& s : w.symbols)
            if (&s != self && s.box.centerX() >= mark.x && s.box.centerX() < mark.right()) return true;
    return false;
}

} // namespace

void FiguresReadAsOne::mend(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs, const ReadMark& readMark) {
    for (auto& w : words)
        for (std::size_t i = 0; i < w.symbols.size(); ++i) {
            const RecognizedSymbol& s = w.symbols[i];
            if (!DigitRuns::isDigit(s.text)) continue;
            std::vector<PixelRect> under;
            for (const auto& g : glyphs)
                if (g.centerX() > s.box.x && g.centerX() < s.box.right() && g.y < s.box.bottom() && g.bottom() > s.box.y)
                    under.push_back(g);
            // Two figures side by side, each the figure's full height and a stroke's width at least.
            if (under.empty() || under.size() > 2 || std::any_of(under.begin(), under.end(), [&](const PixelRect& g) {
                    return g.height < 0.85 * s.box.height || g.width < 0.25 * g.height || readByAnother(words, &s, g);
                }))
                continue;
            if (under.size() == 1 && (s.text != "1" || under[0].width < 0.9 * under[0].height)) continue;
            // Another figure boxed far wider than tall: the engine's boxes on the word are astray.
            if (std::any_of(w.symbols.begin(), w.symbols.end(), [&](const RecognizedSymbol& o) {
                    return &o != &s && DigitRuns::isDigit(o.text) && o.box.width > 1.2 * o.box.height;
                }))
                continue;
            std::sort(under.begin(), under.end(), [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; });
            std::vector<RecognizedSymbol> figures;
            for (const auto& g : under) {
                const auto read = readMark(g);
                if (read.size() != 3 - under.size()) break;
                figures.insert(figures.end(), read.begin(), read.end());
            }
            if (figures.size() != 2 || !DigitRuns::isDigit(figures[0].text) || !DigitRuns::isDigit(figures[1].text)) continue;
            for (auto& f : figures) f.confidence = std::min(f.confidence, s.confidence);
            w.symbols[i] = figures[0];
            w.symbols.insert(w.symbols.begin() + static_cast<std::ptrdiff_t>(i) + 1, figures[1]);
            w.fitToSymbols();
            ++i;
        }
}

} // namespace kelvora
