/*
 * Repairs amounts whose baht sign was read as an "8", by measuring the ink under that 8 in the
 * screenshot. restore cuts a window around the amount, finds the piece of ink under the 8, and
 * asks hasStems and the figures that follow whether it is the sign. dropScrapsBeforeSign works on
 * symbols and boxes alone and looks for the sign's text, so a scrap before a sign that restore
 * writes can go only once restore has run. Both change the label in place and keep no state
 * between calls.
 */
#include "vision/text/ThaiBahtSign.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

#include "vision/text/InkWindow.h"
#include "vision/text/ScriptText.h"
#include "vision/text/ThaiLetters.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace bahtsign {
namespace {

constexpr const char* bahtSign = "\u0E3F";

// One ASCII figure exactly: a Thai digit or a symbol holding two characters does not count.
bool isFigure(const std::string& t) { return t.size() == 1 && t[0] >= '0' && t[0] <= '9'; }

} // namespace
} // namespace bahtsign

bool ThaiBahtSign::hasStems(const std::vector<std::pair<int, int>>& piece) {
    const PixelRect box = boxOfPoints(piece);
    if (box.height < 10 || box.width < 5) return false;
    // Each row's outermost ink. Every row of the box must hold a point, as in a connected piece,
    // since the starting extremes are not fit for arithmetic.
    std::vector<int> left(static_cast<std::size_t>(box.height), INT_MAX), right(static_cast<std::size_t>(box.height), INT_MIN);
    for (const auto& [x, y] : piece) {
        const auto row = static_cast<std::size_t>(y - box.y);
        left[row] = std::min(left[row], x), right[row] = std::max(right[row], x);
    }
    // A stem row: narrow, and off the piece's sides (the B's stem is inside its bowls).
    auto stemRow = [&](std::size_t row) {
        const int span = right[row] - left[row] + 1;
        const double middle = (left[row] + right[row]) / 2.0 - box.x;
        // In a piece 20 wide, a stem row spans at most 8 pixels and its middle lies 3 to 17 pixels
        // from the left side.
        return span <= 0.4 * box.width && middle >= 0.15 * box.width && middle <= 0.85 * box.width;
    };
    const std::size_t rows = left.size();
    std::size_t top = 0, bottom = 0;
    while (top < rows && stemRow(top)) ++top;
    while (bottom < rows && stemRow(rows - 1 - bottom)) ++bottom;
    // A round top's first row or two is narrow too; a stem runs deeper.
    const std::size_t deep = static_cast<std::size_t>(std::max(2, box.height / 16));
    // Stem rows making up half the height or more mean a plain stroke, not a letter with bowls. At
    // height 40 each stem needs 2 rows and both together may take 19.
    if (top < deep || bottom < deep || 2 * (top + bottom) >= rows) return false;
    const double topMiddle = (left[0] + right[0]) / 2.0, bottomMiddle = (left[rows - 1] + right[rows - 1]) / 2.0;
    // Both ends must belong to one upright stem; a slight slant passes, 4 pixels at width 20.
    return std::abs(topMiddle - bottomMiddle) <= 0.2 * box.width;
}

void ThaiBahtSign::restore(std::vector<RecognizedWord>& label, Pix* gray) {
    if (!gray) return;
    for (auto& w : label) {
        auto& symbols = w.symbols;
        std::size_t s = 0;
        while (s < symbols.size() && !thai::holdsCodeGlyph(symbols[s].text)) ++s;
        // The amount's first glyph, an "8" before a figure.
        if (s + 1 >= symbols.size() || symbols[s].text != "8" || !bahtsign::isFigure(symbols[s + 1].text)) continue;
        // The engine's boxes of the figures may reach off the word into the line above: they are
        // taken inside the word's box.
        int h = 0;
        for (std::size_t k = s; k < symbols.size(); ++k)
            if (bahtsign::isFigure(symbols[k].text)) h = std::max(h, symbols[k].box.intersected(w.box).height);
        if (h < 8) continue;
        const PixelRect eight = symbols[s].box.intersected(w.box);
        // Half a figure's height is added on every side, so that stems reaching above and below
        // the word stay whole. With h 20, a word box from 100 to 124 gives rows 90 to 134.
        const PixelRect window{eight.x - h / 2, w.box.y - h / 2, w.box.right() - eight.x + h, w.box.height + h};
        const InkWindow ink(gray, window);
        if (ink.empty()) continue;
        std::vector<PixelRect> boxes;
        std::vector<std::vector<std::pair<int, int>>> pieces;
        for (auto& m : ink.marks()) boxes.push_back(boxOfPoints(m)), pieces.push_back(std::move(m));
        // The piece under the 8, whole inside the window (not a neighbour's ink cut at its edge).
        const double cx = eight.centerX(), cy = eight.y + eight.height / 2.0;
        // The count of pieces stands for "none found".
        std::size_t sign = pieces.size();
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            const PixelRect& b = boxes[k];
            if (b.height >= 0.8 * h && cx >= b.x && cx < b.right() && cy >= b.y && cy < b.bottom()) sign = k;
        }
        if (sign == pieces.size()) continue;
        const PixelRect& sb = boxes[sign];
        const PixelRect& area = ink.rect();
        // A piece touching the window's top or bottom may go on beyond it, so its ends prove
        // nothing about stems.
        if (sb.y <= area.y || sb.bottom() >= area.bottom() || !hasStems(pieces[sign])) continue;
        // The figures after it: the stem reaches past them, below at least.
        std::vector<int> tops, bottoms;
        // Low pieces such as stops and commas are passed over, as their tops would spoil the
        // comparison.
        for (std::size_t k = 0; k < pieces.size(); ++k)
            if (k != sign && boxes[k].x >= sb.centerX() && boxes[k].height >= 0.6 * h)
                tops.push_back(boxes[k].y), bottoms.push_back(boxes[k].bottom());
        if (tops.empty() || sb.y > upperMedian(tops) || sb.bottom() <= upperMedian(bottoms)) continue;
        // What was read on the sign's ink before the 8 ("@8") goes with it.
        std::size_t first = s;
        while (first > 0 && symbols[first - 1].box.centerX() >= sb.x) --first;
        // Taken before the erase, which removes the 8 along with the symbols before it: "@8" has
        // first 0 and s 1, and both give way to one sign.
        const float confidence = symbols[s].confidence;
        symbols.erase(symbols.begin() + static_cast<std::ptrdiff_t>(first), symbols.begin() + static_cast<std::ptrdiff_t>(s) + 1);
        symbols.insert(symbols.begin() + static_cast<std::ptrdiff_t>(first), RecognizedSymbol(bahtsign::bahtSign, sb, confidence));
        w.rejoinText();
    }
}

void ThaiBahtSign::dropScrapsBeforeSign(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs) {
    struct At {
        std::size_t word, symbol;
    };
    // Symbols are run through across word borders, since the minus, the scrap and the sign may
    // each be in a different word.
    std::vector<At> order;
    for (std::size_t w = 0; w < label.size(); ++w)
        for (std::size_t s = 0; s < label[w].symbols.size(); ++s) order.push_back({w, s});
    const auto symbolAt = [&](std::size_t k) -> const RecognizedSymbol& { return label[order[k].word].symbols[order[k].symbol]; };
    for (std::size_t k = 2; k < order.size(); ++k) {
        const RecognizedSymbol &sign = symbolAt(k), &scrap = symbolAt(k - 1);
        if (sign.text != bahtsign::bahtSign || !ScriptText::isDash(symbolAt(k - 2).text)) continue;
        const PixelRect& box = scrap.box;
        if (box.right() <= sign.box.x || box.x >= sign.box.right()) continue;
        // A glyph centred within the scrap's width means the symbol has ink of its own, so it
        // stays.
        if (std::any_of(glyphs.begin(), glyphs.end(), [&](const PixelRect& g) { return g.centerX() >= box.x && g.centerX() < box.right(); }))
            continue;
        auto& w = label[order[k - 1].word];
        w.symbols.erase(w.symbols.begin() + static_cast<std::ptrdiff_t>(order[k - 1].symbol));
        if (w.symbols.empty())
            label.erase(label.begin() + static_cast<std::ptrdiff_t>(order[k - 1].word));
        else
            w.fitToSymbols();
        // The erase leaves the places in the list out of date, so one call removes one scrap at
        // most.
        return;
    }
}

} // namespace kelvora
