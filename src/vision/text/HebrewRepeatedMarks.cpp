#include "vision/text/HebrewRepeatedMarks.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "vision/text/DigitRuns.h"
#include "vision/text/HebrewMarks.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {

namespace {

const std::string yodLetter = "\u05D9";

// The line model gives a geresh as an apostrophe too, told apart later.
bool isGeresh(const std::string& s) { return s == "\u05F3" || s == "'" || s == "\u2019"; }

long inkShared(const PixelRect& a, const PixelRect& b) { return a.intersected(b).area(); }

// The top and height of the word's letters but yod, the middle ones, of two the lower top and
// the shorter height (a lamed rises above the letters, a final letter hangs below them); the
// word's own without such letters.
std::pair<int, double> lettersOf(const RecognizedWord& w) {
    std::vector<int> tops, heights;
    for (const auto& s : w.symbols)
        if (HebrewMarks::isLetter(s.text) && s.text != yodLetter) tops.push_back(s.box.y), heights.push_back(s.box.height);
    if (heights.empty()) return {w.box.y, w.box.height};
    return {upperMedian(tops), lowerMedian(heights)};
}

// The marks among `pieces` (the ink about a geresh and a yod after it) that stand wholly
// within `pair`, the columns of the two boxes, from the top of the line at `top` down to no
// more than a yod's depth of letters `letterHeight` tall. The engine may box the geresh on its
// letter's stroke and the yod on the geresh: the letter's piece reaches past the pair, so that
// a lone geresh leaves one such mark, a geresh and a real yod two.
std::vector<PixelRect> marksWithin(const PixelRect& pair, const std::vector<PixelRect>& pieces, int top, double letterHeight) {
    std::vector<PixelRect> out;
    for (const auto& p : pieces)
        if (p.x >= pair.x - 2 && p.right() <= pair.right() + 2 && 2 * (p.y - top) < letterHeight &&
            p.bottom() <= top + 0.75 * letterHeight)
            out.push_back(p);
    return out;
}

} // namespace

bool HebrewRepeatedMarks::yodHasInkOfItsOwn(const PixelRect& gereshBox, const PixelRect& yodBox, const std::vector<PixelRect>& pieces) {
    const auto gereshPiece = std::max_element(pieces.begin(), pieces.end(), [&](const PixelRect& a, const PixelRect& b) {
        return inkShared(a, gereshBox) < inkShared(b, gereshBox);
    });
    for (auto it = pieces.begin(); it != pieces.end(); ++it)
        // A yod hangs from the top of the line with the geresh: a piece that starts lower (a
        // comma the yod was boxed on) is not its ink.
        if ((it != gereshPiece || inkShared(*it, gereshBox) == 0) && inkShared(*it, yodBox) > 0 &&
            2 * (it->y - gereshBox.y) < gereshBox.height)
            return true;
    return false;
}

void HebrewRepeatedMarks::mend(std::vector<RecognizedWord>& label, Pix* gray) {
    if (!gray || pixGetDepth(gray) != 8) return;
    for (auto& w : label) {
        bool changed = false;
        for (std::size_t i = 1; i < w.symbols.size(); ++i) {
            if (!isGeresh(w.symbols[i - 1].text) || w.symbols[i].text != yodLetter) continue;
            const PixelRect& g = w.symbols[i - 1].box;
            const PixelRect& y = w.symbols[i].box;
            const PixelRect both = g.united(y);
            const PixelRect area{both.x - 2, both.y - 2, both.width + 4, both.height + 4};
            if (yodHasInkOfItsOwn(g, y, HebrewMarks::inkPieces(gray, area, w.box.height))) {
                // Pieces cut by the pair's own area cannot be told from marks: look a letter's
                // width further on each side, and down through the letters.
                const auto [top, h] = lettersOf(w);
                const int reach = static_cast<int>(std::lround(h));
                const PixelRect wide = PixelRect{area.x - reach, area.y, area.width + 2 * reach, area.height}.united(
                    {area.x - reach, top - 2, area.width + 2 * reach, reach + 4});
                const auto marks = marksWithin(both, HebrewMarks::inkPieces(gray, wide, w.box.height), top, h);
                // No mark at all shows no lone geresh: the geresh and a real yod may each touch a letter.
                if (marks.size() != 1) continue;
                w.symbols[i - 1].box = g.united(marks.front());
            }
            w.symbols.erase(w.symbols.begin() + static_cast<std::ptrdiff_t>(i));
            changed = true;
            --i;
        }
        if (changed) w.fitToSymbols();
    }
}

void HebrewRepeatedMarks::dropFiguresReadTwice(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs) {
    if (!HebrewMarks::holdsLetter(label)) return;
    for (std::size_t i = 1; i < label.size(); ++i) {
        const RecognizedWord &a = label[i - 1], &b = label[i];
        if (a.symbols.size() != 1 || b.symbols.size() != 1 || a.text != b.text || !DigitRuns::isDigit(a.text)) continue;
        const PixelRect both = a.box.united(b.box);
        std::vector<PixelRect> under;
        for (const auto& g : glyphs)
            if (g.columnsShared(both) > 0) under.push_back(g);
        if (under.size() != 1) continue;
        const std::size_t less = a.box.columnsShared(under[0]) < b.box.columnsShared(under[0]) ? i - 1 : i;
        label.erase(label.begin() + static_cast<std::ptrdiff_t>(less));
        --i;
    }
}

} // namespace kelvora
