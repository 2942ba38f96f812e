/*
 * Moves a straight quote from the front of one word to the end of the number on its right, when
 * the ink between them is shaped like a closing quote. mend walks neighbouring pairs of the line,
 * gathers the small high marks beside the number and lets heavierAtTop judge their taper. The
 * words are edited in place, so the label must already run left to right.
 */
#include "vision/text/HebrewNumberQuotes.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <string>

#include "vision/text/DigitRuns.h"
#include "vision/text/InkWindow.h"

namespace kelvora {

namespace {

constexpr double kHeavier = 1.1;

// Latin figures, maybe with stops and commas between them, ending in a figure.
bool figuresOnly(const RecognizedWord& w) {
    // The emptiness test has to come first, since back() on an empty vector is undefined. "1,234"
    // passes; "12." does not, as it ends in a stop.
    if (w.symbols.empty() || !DigitRuns::isDigit(w.symbols.back().text)) return false;
    return std::all_of(w.symbols.begin(), w.symbols.end(), [](const RecognizedSymbol& s) {
        return DigitRuns::isDigit(s.text) || s.text == "." || s.text == ",";
    });
}

} // namespace

bool HebrewNumberQuotes::heavierAtTop(Pix* gray, const PixelRect& box) {
    const InkWindow ink(gray, {box.x - 1, box.y - 1, box.width + 2, box.height + 2});
    if (ink.empty()) return false;
    int first = -1, last = -1;
    for (int y = box.y; y < box.bottom(); ++y)
        for (int x = box.x; x < box.right(); ++x)
            if (ink.ink(x, y)) {
                if (first < 0) first = y;
                last = y;
            }
    // Under four rows of ink there is no taper to measure. Rows are counted from the ink, not from
    // the box, so blank margins don't shift the quarters.
    if (first < 0 || last - first < 3) return false;
    // The quarters at the ends, where a stroke's taper shows most.
    const int quarter = std::max(1, (last - first + 1) / 4);
    int upper = 0, lower = 0;
    for (int y = first; y <= last; ++y)
        for (int x = box.x; x < box.right(); ++x)
            if (ink.ink(x, y)) {
                if (y < first + quarter) ++upper;
                if (y > last - quarter) ++lower;
            }
    // With 10 dark pixels in the bottom quarter, 11 are needed in the top one; equal ends are not
    // enough.
    return upper >= kHeavier * lower;
}

void HebrewNumberQuotes::mend(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs, int glyphHeight,
                              Pix* gray) {
    if (!gray || glyphHeight <= 0) return;
    for (std::size_t k = 0; k + 1 < label.size(); ++k) {
        RecognizedWord &word = label[k], &number = label[k + 1];
        // Two symbols at least, so that the word isn't left empty once its quote is taken away.
        if (word.symbols.size() < 2 || word.symbols.front().text != "\"" || !figuresOnly(number)) continue;
        // The marks at the top of the line within a letter's height of the number's first
        // figure, with no letter between them and it.
        PixelRect marks;
        for (const auto& g : glyphs)
            if (g.centerX() < number.box.x && g.centerX() >= number.box.x - glyphHeight && 2 * g.height <= glyphHeight &&
                g.bottom() <= number.box.y + 0.6 * number.box.height)
                marks = marks.united(g);
        if (marks.empty()) continue;
        // A tall piece here means the marks belong to some other letter, not to the number's edge.
        const bool between = std::any_of(glyphs.begin(), glyphs.end(), [&](const PixelRect& g) {
            return 2 * g.height > glyphHeight && g.centerX() > marks.right() && g.centerX() < number.box.x;
        });
        if (between || !heavierAtTop(gray, marks)) continue;
        RecognizedSymbol quote = word.symbols.front();
        quote.text = "\u201D";
        quote.box = marks;
        word.symbols.erase(word.symbols.begin());
        word.fitToSymbols();
        // Symbols are kept in reading order, so the quote goes last although its ink lies left of
        // the figures.
        number.symbols.push_back(quote);
        number.fitToSymbols();
    }
}

} // namespace kelvora
