#include "vision/text/HanLatinCapitals.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "vision/text/InkGaps.h"
#include "vision/text/InkWindow.h"
#include "vision/text/ScriptText.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace {

struct CapitalColumn {
    PixelRect ink;
    std::size_t marks = 0;
};

std::vector<CapitalColumn> capitalColumns(const std::vector<PixelRect>& glyphs) {
    std::vector<CapitalColumn> out;
    for (const auto& [from, to] : InkGaps::columns(glyphs)) {
        CapitalColumn c;
        for (const auto& g : glyphs)
            if (g.x >= from && g.right() <= to) c.ink = c.ink.united(g), ++c.marks;
        if (c.marks > 0) out.push_back(c);
    }
    return out;
}

// The column the symbol's box overlaps the most; -1 where it overlaps none.
int capitalColumnOf(const PixelRect& box, const std::vector<CapitalColumn>& columns) {
    int best = -1, most = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const int overlap = box.columnsShared(columns[i].ink);
        if (overlap > most) most = overlap, best = static_cast<int>(i);
    }
    return best;
}

// The ink of `mark` left of the first run of columns without ink that starts past a narrow
// capital's width, where one Han cell's ink follows the gap; empty where there is none. The box
// takes in a column more on each side, where the faint edge of the strokes lies.
PixelRect capitalBeforeGap(Pix* gray, const PixelRect& mark, int cell) {
    const InkWindow window(gray, {mark.x - 2, mark.y - 2, mark.width + 4, mark.height + 4});
    if (window.empty()) return {};
    const int from = mark.x + static_cast<int>(0.3 * cell), to = mark.right() - static_cast<int>(0.7 * cell);
    for (int x = from; x < to; ++x) {
        if (window.columnInk(x, mark.y, mark.bottom()) > 0) continue;
        int after = x;
        while (after < mark.right() && window.columnInk(after, mark.y, mark.bottom()) == 0) ++after;
        // A gap between a Han glyph's parts leaves more than one cell after it where two glyphs
        // touch ("时间"), or less than a cell.
        if (mark.right() - after > 1.05 * cell || mark.right() - after < 0.8 * cell) return {};
        const PixelRect box = window.inkBox(mark.x, x);
        return box.empty() ? box : PixelRect{box.x - 1, box.y, std::min(box.right() + 1, after) - box.x + 1, box.height};
    }
    return {};
}

} // namespace

std::vector<HanLatinCapitals::Doubt> HanLatinCapitals::doubts(const std::vector<RecognizedWord>& words,
                                                              const std::vector<PixelRect>& glyphs, Pix* gray) {
    const auto columns = capitalColumns(glyphs);
    std::vector<Doubt> han;
    std::vector<int> tops, bottoms;
    for (std::size_t k = 0; k < words.size(); ++k)
        for (std::size_t i = 0; i < words[k].symbols.size(); ++i) {
            const auto& s = words[k].symbols[i];
            if (!ScriptText::isOneHanGlyph(s.text)) continue;
            const int c = capitalColumnOf(s.box, columns);
            if (c < 0) continue;
            han.push_back({k, i, columns[static_cast<std::size_t>(c)].ink});
            tops.push_back(han.back().ink.y);
            bottoms.push_back(han.back().ink.bottom());
        }
    // The Han cells' top and foot, from the glyphs about the one in doubt.
    if (han.size() < 3) return {};
    const int top = upperMedian(tops), foot = upperMedian(bottoms), height = foot - top;
    if (height <= 0) return {};
    std::vector<Doubt> out;
    for (const auto& d : han) {
        // A capital among Han glyphs opens a code of theirs ("F排", "B区"); one before a Latin
        // word is likelier a glyph ending a Han word ("登机口 C7").
        const bool lastOfWord = d.symbol + 1 == words[d.word].symbols.size();
        if (lastOfWord ? d.word + 1 == words.size() || words[d.word + 1].symbols.empty() ||
                             !ScriptText::isOneHanGlyph(words[d.word + 1].symbols.front().text)
                       : !ScriptText::isOneHanGlyph(words[d.word].symbols[d.symbol + 1].text))
            continue;
        const int c = capitalColumnOf(d.ink, columns);
        if (c < 0 || columns[static_cast<std::size_t>(c)].marks != 1) continue;
        const PixelRect& ink = d.ink;
        // A bold capital set close before a Han glyph makes one mark with it, a cell and a
        // capital wide, that the engine reads as two glyphs: the capital is the ink left of the
        // first gap in it, and is told as a capital standing alone is (the Han glyph's foot
        // below the capital's may set the line's foot lower there).
        PixelRect capital = ink;
        const bool joined = ink.width > 1.3 * height;
        if (joined) {
            const auto& next = lastOfWord ? words[d.word + 1].symbols.front() : words[d.word].symbols[d.symbol + 1];
            if (!gray || capitalColumnOf(next.box, columns) != c) continue;
            capital = capitalBeforeGap(gray, ink, height);
            if (capital.empty()) continue;
        }
        // Serif faces draw capitals nearly as tall as the Han cells; a mark that tall is a
        // capital only where it is also broad, not a sliver of a Han glyph's inner part.
        const bool nearCellHeight = capital.height > 0.82 * height;
        // The part of a Han glyph set apart from the rest of it ("阝" of "限") nearly reaches its top.
        const bool capitalHeight = capital.y - top >= (joined ? 0.12 : 0.08) * height && capital.height <= 0.86 * height;
        const bool onFoot = std::abs(capital.bottom() - foot) <= (joined ? 0.2 : 0.12) * height;
        const bool capitalWidth = capital.width >= (nearCellHeight ? 0.5 : 0.3) * height && capital.width <= 0.8 * height;
        if (capitalHeight && onFoot && capitalWidth) out.push_back({d.word, d.symbol, capital});
    }
    return out;
}

bool HanLatinCapitals::mend(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs,
                            const std::function<std::optional<RecognizedSymbol>(const PixelRect&)>& readCapital, Pix* gray) {
    auto found = doubts(words, glyphs, gray);
    // Right to left, so that a word split leaves the places before it as they were.
    std::reverse(found.begin(), found.end());
    bool mended = false;
    for (const auto& d : found) {
        const auto capital = readCapital(d.ink);
        if (!capital) continue;
        auto& word = words[d.word];
        auto& symbol = word.symbols[d.symbol];
        symbol.text = capital->text;
        symbol.box = d.ink;
        symbol.confidence = std::min(symbol.confidence, capital->confidence);
        mended = true;
        // Set apart from the glyph before it by a space's gap, the capital opens a word.
        if (d.symbol == 0) {
            word.fitToSymbols();
            continue;
        }
        const auto gap = InkGaps::widestGap(glyphs, word.symbols[d.symbol - 1].box.x, d.ink.x);
        if (!gap || *gap < 0.25 * d.ink.height) {
            word.fitToSymbols();
            continue;
        }
        RecognizedWord rest = word;
        rest.symbols.erase(rest.symbols.begin(), rest.symbols.begin() + static_cast<std::ptrdiff_t>(d.symbol));
        word.symbols.resize(d.symbol);
        word.fitToSymbols();
        rest.fitToSymbols();
        rest.inkLeft = rest.inkRight = 0;
        word.inkLeft = word.inkRight = 0;
        words.insert(words.begin() + static_cast<std::ptrdiff_t>(d.word) + 1, std::move(rest));
    }
    return mended;
}

} // namespace kelvora
