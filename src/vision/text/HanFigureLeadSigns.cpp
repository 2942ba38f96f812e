/*
 * Sets right the box of a sign read before a figure, using the boxes of the line's ink. One pass
 * takes points and commas whose box lies on the figure's own ink and either moves them to the one
 * mark left unread before the figure or drops them; the other narrows a minus whose box also takes
 * in a tall mark beside its bar. Both change the words in place and refit each word they alter.
 */
#include "vision/text/HanFigureLeadSigns.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <string>

#include "vision/text/DigitRuns.h"

namespace kelvora {
namespace {

// The small signs the models read over a figure's edge, the ink their own nowhere else.
bool isLeadSpeck(const std::string& s) { return s == "." || s == "`" || s == "'" || s == "\u2027" || s == "\u00B7"; }

// The signs read there for a mark set before the figure: those and the commas.
bool isLeadSign(const std::string& s) { return isLeadSpeck(s) || s == "," || s == "\uFF0C" || s == "\u3001"; }

// Whether `g` lies under `box` in part, in columns and in rows.
bool underBox(const PixelRect& g, const PixelRect& box) {
    return g.x < box.right() && g.right() > box.x && g.y < box.bottom() && g.bottom() > box.y;
}

} // namespace

void HanFigureLeadSigns::mend(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs) {
    for (std::size_t k = 0; k < label.size(); ++k) {
        auto& w = label[k];
        if (w.symbols.size() < 2 || !isLeadSign(w.symbols[0].text) || !DigitRuns::isDigit(w.symbols[1].text)) continue;
        const PixelRect sign = w.symbols[0].box, figure = w.symbols[1].box;
        // Only a sign boxed wholly within the first digit's columns is in question; one that
        // starts left of the digit keeps its box.
        if (sign.empty() || sign.x < figure.x || sign.right() > figure.right()) continue;
        bool under = false, own = false;
        for (const auto& g : glyphs) {
            if (g.empty() || !underBox(g, sign)) continue;
            under = true;
            // Ink ending within the sign's box is the sign's own. With the sign over columns 10 to
            // 14, ink from 10 to 22 runs on past it and is the figure's.
            own = own || g.right() <= sign.right();
        }
        if (!under || own) continue;
        // The marks past the symbol before, short of the figure, that no symbol's box covers.
        int from = INT_MIN;
        for (std::size_t j = 0; j < k; ++j)
            for (const auto& s : label[j].symbols)
                if (s.box.right() <= figure.x) from = std::max(from, s.box.right());
        std::optional<PixelRect> unread;
        int count = 0;
        for (const auto& g : glyphs) {
            if (g.empty() || g.x < from || g.right() > figure.x || g.bottom() <= figure.y || g.y >= figure.bottom()) continue;
            const bool covered = std::any_of(label.begin(), label.end(), [&](const RecognizedWord& o) {
                return std::any_of(o.symbols.begin(), o.symbols.end(), [&](const RecognizedSymbol& s) { return underBox(g, s.box); });
            });
            if (!covered) ++count, unread = g;
        }
        // Two or more unread marks leave the choice open, so the word stays as read. With none, a
        // speck goes but a comma stays.
        if (count == 1) {
            w.symbols[0].box = *unread;
            w.fitToSymbols();
            // An equal left and right leaves the ink extent unset, as the old one no longer fits
            // the moved sign.
            w.inkLeft = w.inkRight = 0;
        } else if (count == 0 && isLeadSpeck(w.symbols[0].text)) {
            w.symbols.erase(w.symbols.begin());
            w.fitToSymbols();
        }
    }
}

void HanFigureLeadSigns::fitMinusToBar(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs) {
    for (auto& w : label) {
        if (w.symbols.size() < 2 || (w.symbols[0].text != "\u2212" && w.symbols[0].text != "-") ||
            !DigitRuns::isDigit(w.symbols[1].text))
            continue;
        const PixelRect minus = w.symbols[0].box, figure = w.symbols[1].box;
        std::optional<PixelRect> bar, mark;
        for (const auto& g : glyphs) {
            if (g.empty() || !minus.containsPoint(g.centerX(), g.centerY())) continue;
            // Whole-number products avoid rounding: beside a figure 20 high, a mark counts from 16
            // up.
            if (g.width >= 3 * g.height) bar = !bar || g.x < bar->x ? g : *bar;
            else if (10 * g.height >= 8 * figure.height) mark = !mark || g.x < mark->x ? g : *mark;
        }
        if (!bar || !mark || mark->x < bar->centerX()) continue;
        w.symbols[0].box = *bar;
        w.fitToSymbols();
    }
}

} // namespace kelvora
