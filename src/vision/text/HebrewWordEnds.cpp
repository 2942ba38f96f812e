#include "vision/text/HebrewWordEnds.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <string>

#include "vision/text/HebrewMarks.h"
#include "vision/text/InkWindow.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace {

// A word's ink: its pieces, down to well below the line, the line most letters stand on, the
// top most reach and their height.
struct HebrewEndInk {
    std::vector<PixelRect> pieces;
    int line = 0;
    int top = 0;
    double height = 0;

    std::vector<PixelRect> under(const PixelRect& box) const {
        std::vector<PixelRect> in;
        for (const auto& p : pieces)
            if (p.centerX() >= box.x && p.centerX() < box.right()) in.push_back(p);
        return in;
    }
    // Whether ink under `box` hangs below the line, as a final form's tail does.
    bool hangsBelow(const PixelRect& box) const {
        const auto in = under(box);
        return std::any_of(in.begin(), in.end(), [&](const PixelRect& p) { return p.bottom() > line + 0.12 * height; });
    }
};

std::optional<HebrewEndInk> hebrewEndInk(Pix* gray, const RecognizedWord& w) {
    HebrewEndInk ink;
    // Deep enough below the word to show a tail that hangs from the line.
    const int pad = std::max(2, w.box.height / 8);
    ink.pieces = HebrewMarks::inkPieces(gray, {w.box.x - pad, w.box.y - pad, w.box.width + 2 * pad, w.box.height * 3 / 2 + pad},
                                        w.box.height);
    std::vector<int> bottoms, tops, heights;
    for (const auto& p : ink.pieces)
        if (p.height >= 0.5 * w.box.height) bottoms.push_back(p.bottom()), tops.push_back(p.y), heights.push_back(p.height);
    if (bottoms.size() < 2) return std::nullopt;
    ink.line = lowerMedian(bottoms);
    ink.top = lowerMedian(tops);
    ink.height = upperMedian(heights);
    return ink;
}

// The other form of a letter that has a final one, tail and all: vav and final nun, resh and
// final kaf; none for other symbols.
const char* otherEndForm(const std::string& s) {
    if (s == "\u05DF") return "\u05D5";
    if (s == "\u05D5") return "\u05DF";
    if (s == "\u05DA") return "\u05E8";
    if (s == "\u05E8") return "\u05DA";
    return nullptr;
}

bool isFinalForm(const std::string& s) { return s == "\u05DF" || s == "\u05DA"; }

// Whether the ink under `box` draws a vav: a stem whose head reaches out to its left only,
// where a zayin's head reaches over the stem's right side too.
bool drawsVav(Pix* gray, const PixelRect& box) {
    const InkWindow win(gray, {box.x - 2, box.y - 2, box.width + 4, box.height + 4});
    const PixelRect ink = win.inkBox(box.x - 2, box.right() + 2);
    if (win.empty() || ink.height < 8) return false;
    int stemLeft = INT_MAX, stemRight = INT_MIN;
    for (int y = ink.y + ink.height / 2; y < ink.bottom(); ++y)
        for (int x = ink.x; x < ink.right(); ++x)
            if (win.ink(x, y)) stemLeft = std::min(stemLeft, x), stemRight = std::max(stemRight, x);
    if (stemLeft == INT_MAX) return false;
    bool left = false;
    for (int y = ink.y; y < ink.y + ink.height / 4; ++y)
        for (int x = ink.x; x < ink.right(); ++x) {
            if (!win.ink(x, y)) continue;
            if (x > stemRight + 1) return false;
            left = left || x < stemLeft;
        }
    return left;
}

} // namespace

void HebrewWordEnds::mend(std::vector<RecognizedWord>& label, Pix* gray, const Dictionary& isWord) {
    if (!gray || pixGetDepth(gray) != 8) return;
    for (auto& w : label) {
        auto& symbols = w.symbols;
        const std::size_t n = symbols.size();
        if (n < 2 || !HebrewMarks::isLetter(symbols[0].text)) continue;
        std::string stem;
        for (std::size_t i = 0; i + 2 < n; ++i) stem += symbols[i].text;
        // A closing vav and yod read as a final nun and a question mark.
        const bool question = n >= 3 && symbols[n - 2].text == "\u05DF" && symbols[n - 1].text == "?" &&
                              HebrewMarks::isLetter(symbols[n - 3].text) && isWord(stem + "\u05D5\u05D9");
        // A last letter read in the form the ink's tail, or its want, does not show.
        const char* other = otherEndForm(symbols[n - 1].text);
        const bool swapped = !question && other && HebrewMarks::isLetter(symbols[n - 2].text) && !isWord(w.text) &&
                             isWord(stem + symbols[n - 2].text + other);
        // A closing vav read as a zayin ("כמז").
        const bool zayin = !question && !swapped && symbols[n - 1].text == "\u05D6" && HebrewMarks::isLetter(symbols[n - 2].text) &&
                           !isWord(w.text) && isWord(stem + symbols[n - 2].text + "\u05D5");
        if (zayin) {
            if (drawsVav(gray, symbols[n - 1].box)) symbols[n - 1].text = "\u05D5", w.rejoinText();
            continue;
        }
        if (!question && !swapped) continue;
        const auto ink = hebrewEndInk(gray, w);
        if (!ink) continue;
        if (question) {
            const auto vav = ink->under(symbols[n - 2].box), yod = ink->under(symbols[n - 1].box);
            if (vav.empty() || yod.size() != 1 || ink->hangsBelow(symbols[n - 2].box)) continue;
            // A yod is one short stroke at the top of the line; a question mark's dot stands on it.
            const auto& y = yod.front();
            if (y.bottom() > ink->line - 0.25 * ink->height || y.y > ink->top + 0.15 * ink->height) continue;
            symbols[n - 2].text = "\u05D5";
            symbols[n - 1].text = "\u05D9";
        } else {
            const auto& box = symbols[n - 1].box;
            if (ink->under(box).empty() || ink->hangsBelow(box) != isFinalForm(other)) continue;
            symbols[n - 1].text = other;
        }
        w.rejoinText();
    }
}

} // namespace kelvora
