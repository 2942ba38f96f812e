#include "vision/text/DigitShapes.h"

#include "vision/text/DigitRuns.h"
#include "vision/text/InkWindow.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace kelvora::DigitShapes {

namespace {

// How much taller one figure of a number stands than another at the most.
constexpr double kFigureHeights = 1.08;

// The longest run of ink along a row (`across`) or a column of `box`.
int longestRun(const InkWindow& ink, const PixelRect& box, int at, bool across) {
    int longest = 0, run = 0;
    const int n = across ? box.width : box.height;
    for (int k = 0; k < n; ++k) {
        run = (across ? ink.ink(box.x + k, at) : ink.ink(at, box.y + k)) ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// The tallest column of ink in `box`: a figure's upright stem.
int tallestStem(const InkWindow& ink, const PixelRect& box) {
    int stem = 0;
    for (int x = box.x; x < box.right(); ++x) stem = std::max(stem, longestRun(ink, box, x, false));
    return stem;
}

// A "7": a bar across the very top of the glyph, and no column of ink near the glyph's height (a
// "1"'s stem); a bold "1"'s flag reaches across its top too, but only a few rows down.
bool hasSevenShape(Pix* gray, const DigitRuns::Cell& cell, double digitHeight) {
    const PixelRect& box = cell.box;
    if (cell.pieces.size() != 1 || !cell.holes.empty() || box.height < 0.8 * digitHeight || box.width < 0.45 * box.height)
        return false;
    const InkWindow ink(gray, {box.x - 2, box.y - 2, box.width + 4, box.height + 4});
    if (ink.empty()) return false;
    int bar = 0;
    for (int y = box.y; y < box.y + std::max(2, box.height / 8); ++y) bar = std::max(bar, longestRun(ink, box, y, true));
    return bar >= 0.85 * box.width && tallestStem(ink, box) <= 0.8 * box.height;
}

// A "1": a narrow upright stem the glyph's whole height, whose flag or serifs stay at its top and
// foot; a "4" is wider and draws its bar across the lower half, from side to side.
bool hasOneShape(Pix* gray, const DigitRuns::Cell& cell, double digitHeight) {
    const PixelRect& box = cell.box;
    if (cell.pieces.size() != 1 || !cell.holes.empty() || box.height < 0.8 * digitHeight || box.height < 12 ||
        box.width > 0.6 * box.height)
        return false;
    const InkWindow ink(gray, {box.x - 2, box.y - 2, box.width + 4, box.height + 4});
    if (ink.empty()) return false;
    if (tallestStem(ink, box) < 0.9 * box.height) return false;
    for (int y = box.y + static_cast<int>(0.35 * box.height); y <= box.y + static_cast<int>(0.8 * box.height); ++y)
        if (longestRun(ink, box, y, true) > 0.6 * box.width) return false;
    return true;
}

// Whether symbol `s` is the figure of a signed figure alone ("+4"): in running figures a small
// face's "4" may show no bar across its lower half ("2024").
bool isLoneSignedFigure(const std::vector<RecognizedSymbol>& symbols, std::size_t s) {
    if (s != 1 || symbols.size() != 2) return false;
    const std::string& sign = symbols[0].text;
    return sign == "+" || sign == "\u2212" || sign == "-";
}

// The figures' height and not narrow.
bool ofFigureSize(const PixelRect& box, double digitHeight) {
    return box.height >= 0.8 * digitHeight && box.height >= 12 && box.width >= 0.4 * box.height;
}

// Whether row `y` of `ink` holds ink in the columns `from` to `to` (exclusive).
bool rowInked(const InkWindow& ink, int y, int from, int to) {
    for (int x = from; x < to; ++x)
        if (ink.ink(x, y)) return true;
    return false;
}

// A "4" read as a "1": its bar runs across the glyph below the middle, out far left of its stem,
// which stands in the right half, and the glyph's top and foot keep clear of its left side (a
// "4"'s apex leans right); a "1" inks nothing across its middle but its stem, and its flag and
// foot reach out left.
bool hasFourShape(Pix* gray, const DigitRuns::Cell& cell, double digitHeight) {
    const PixelRect& box = cell.box;
    if (cell.pieces.size() > 2 || cell.holes.size() > 1 || !ofFigureSize(box, digitHeight)) return false;
    const InkWindow ink(gray, {box.x - 2, box.y - 2, box.width + 4, box.height + 4});
    if (ink.empty()) return false;
    int bar = 0;
    for (int y = box.y + static_cast<int>(0.5 * box.height); y <= box.y + static_cast<int>(0.85 * box.height); ++y)
        bar = std::max(bar, longestRun(ink, box, y, true));
    if (bar < 0.8 * box.width) return false;
    const PixelRect right{box.x + box.width / 2, box.y, box.width - box.width / 2, box.height};
    if (tallestStem(ink, right) < 0.8 * box.height) return false;
    const int side = box.x + static_cast<int>(0.35 * box.width);
    const int band = std::max(2, box.height / 8);
    for (int y = box.y; y < box.y + band; ++y)
        if (rowInked(ink, y, box.x, side)) return false;
    for (int y = box.bottom() - band; y < box.bottom(); ++y)
        if (rowInked(ink, y, box.x, side)) return false;
    return true;
}

// One piece with no counter, of the figures' size: the glyph a "3" would be.
bool isOpenFigure(const DigitRuns::Cell& cell, double digitHeight) {
    return cell.pieces.size() == 1 && cell.holes.empty() && ofFigureSize(cell.box, digitHeight);
}

// A "3": an "8" with its bowls open on the left, so no counter, and no ink in the left half of
// the rows through the middles of its bowls, where an "8" (even one whose thin strokes broke)
// keeps its left sides.
bool hasThreeShape(Pix* gray, const DigitRuns::Cell& cell, double digitHeight) {
    if (!isOpenFigure(cell, digitHeight)) return false;
    const PixelRect& box = cell.box;
    const InkWindow ink(gray, {box.x - 2, box.y - 2, box.width + 4, box.height + 4});
    if (ink.empty()) return false;
    for (const auto& [from, to] : {std::pair{0.28, 0.36}, std::pair{0.64, 0.72}})
        for (int y = box.y + static_cast<int>(from * box.height); y <= box.y + static_cast<int>(to * box.height); ++y)
            for (int x = box.x; x < box.x + box.width / 2; ++x)
                if (ink.ink(x, y)) return false;
    return true;
}

// A "5"'s bar: a run of ink across most of the box in its top sixth.
bool barAcrossTop(const InkWindow& ink, const PixelRect& box) {
    int bar = 0;
    for (int y = box.y; y < box.y + std::max(2, box.height / 6); ++y) bar = std::max(bar, longestRun(ink, box, y, true));
    return bar >= 0.6 * box.width;
}

// A "5"'s bowl: its right side inked low in the box.
bool bowlRightBelow(const InkWindow& ink, const PixelRect& box) {
    for (int y = box.y + static_cast<int>(0.6 * box.height); y <= box.y + static_cast<int>(0.85 * box.height); ++y)
        if (rowInked(ink, y, box.x + box.width / 2, box.right())) return true;
    return false;
}

// A "5": no counter, a bar across its top, the rows under it hold ink in the left half alone
// (the stem down to the bowl), where a "9"'s counter keeps its right side there, even one whose
// thin strokes broke open; and the bowl's right side below. A light face's thin stem may break
// off the bar.
bool hasFiveShape(Pix* gray, const DigitRuns::Cell& cell, double digitHeight) {
    const PixelRect& box = cell.box;
    if (cell.pieces.size() > 2 || !cell.holes.empty() || !ofFigureSize(box, digitHeight)) return false;
    const InkWindow ink(gray, {box.x - 2, box.y - 2, box.width + 4, box.height + 4});
    if (ink.empty()) return false;
    if (!barAcrossTop(ink, box)) return false;
    for (int y = box.y + static_cast<int>(0.22 * box.height); y <= box.y + static_cast<int>(0.38 * box.height); ++y)
        if (rowInked(ink, y, box.x + box.width / 2, box.right())) return false;
    return bowlRightBelow(ink, box);
}

// A "3" read as a "5": under its top a "5"'s stem inks the left side of rows whose right side is
// bare; a "3"'s upper bowl keeps the right side inked down to its waist, and leaves some row
// bare on the left (a serif's ball end hangs only a little way down).
bool hasThreeTop(Pix* gray, const DigitRuns::Cell& cell, double digitHeight) {
    if (!isOpenFigure(cell, digitHeight)) return false;
    const PixelRect& box = cell.box;
    const InkWindow ink(gray, {box.x - 2, box.y - 2, box.width + 4, box.height + 4});
    if (ink.empty()) return false;
    const int side = static_cast<int>(0.4 * box.width);
    bool open = false;
    for (int y = box.y + static_cast<int>(0.15 * box.height); y <= box.y + static_cast<int>(0.4 * box.height); ++y) {
        const bool left = rowInked(ink, y, box.x, box.x + side), right = rowInked(ink, y, box.right() - side, box.right());
        if (left && !right) return false;
        open = open || (right && !left);
    }
    return open;
}

// A "5" read as a "3": a bar across its top, then its stem alone inks the left side of rows whose
// right side is bare, where a "3"'s upper bowl keeps the right side inked down to its waist (a
// serif's ball end leaves it inked too); the bowl's right side below. A serif "5" hangs a serif
// from its bar's right end, so the stem's rows are sought down to the waist.
bool hasFiveStem(Pix* gray, const DigitRuns::Cell& cell, double digitHeight) {
    if (!isOpenFigure(cell, digitHeight)) return false;
    const PixelRect& box = cell.box;
    const InkWindow ink(gray, {box.x - 2, box.y - 2, box.width + 4, box.height + 4});
    if (ink.empty()) return false;
    if (!barAcrossTop(ink, box)) return false;
    const int side = static_cast<int>(0.4 * box.width);
    int stem = 0;
    for (int y = box.y + static_cast<int>(0.15 * box.height); y <= box.y + static_cast<int>(0.45 * box.height); ++y)
        if (rowInked(ink, y, box.x, box.x + side) && !rowInked(ink, y, box.right() - side, box.right())) ++stem;
    if (stem < 2) return false;
    return bowlRightBelow(ink, box);
}

// A question mark read as a "9" on its hook alone: under the hook, clear of it, a dot of its own
// (out of the symbol's box), where a "9" is one piece whose counter closes its top.
bool hasQuestionMarkShape(Pix* gray, const PixelRect& read, double digitHeight) {
    const auto ink = DigitRuns::cells(gray, {read.x, read.y, read.width, read.height + read.height / 2});
    const auto cell = DigitRuns::cellAt(ink, read.centerX());
    if (cell == ink.end() || cell->pieces.size() != 2 || !cell->holes.empty()) return false;
    const auto [hook, dot] = cell->pieces[0].y < cell->pieces[1].y ? std::pair{cell->pieces[0], cell->pieces[1]}
                                                                   : std::pair{cell->pieces[1], cell->pieces[0]};
    return ofFigureSize(hook, digitHeight) && dot.y > hook.bottom() && dot.height <= 0.4 * hook.height &&
           dot.width <= 0.6 * hook.width && dot.width <= 2 * dot.height && dot.height <= 2 * dot.width;
}

// A letter "g" read on a figure that a degree sign follows ("8°" read as "go", "ge", "g°"): the
// ring right after it hangs from its top, clear of its lower half, where a letter after a "g"
// stands on the baseline.
bool mendEightBeforeRing(RecognizedWord& w, Pix* gray) {
    auto& symbols = w.symbols;
    if (symbols.size() < 2 || symbols.size() > 3 || symbols[0].text != "g") return false;
    const auto ink = DigitRuns::cells(gray, w.box);
    if (ink.size() != symbols.size()) return false;
    for (std::size_t k = 0; k < ink.size(); ++k) {
        const double middle = symbols[k].box.centerX();
        if (middle < ink[k].box.x || middle >= ink[k].box.right()) return false;
    }
    // A unit letter may close the word ("8°C"); it stands the glyph's height.
    if (symbols.size() == 3 && (symbols[2].text != "C" || ink[2].box.height < 0.8 * ink[0].box.height)) return false;
    const PixelRect& glyph = ink[0].box;
    if (!DigitRuns::isDegreeRing(ink[1], glyph, false) || ink[1].box.bottom() > glyph.y + 0.6 * glyph.height) return false;
    // No letter follows a "g" so: it is a figure, an 8 by its two counters, else a 9 (one
    // counter over a tail, as a sans "g").
    const bool eight = DigitRuns::isEight(ink[0], glyph.height);
    if (!eight && (ink[0].pieces.size() != 1 || ink[0].holes.size() != 1 || ink[0].holes[0].bottom() > glyph.y + 0.7 * glyph.height))
        return false;
    symbols[0].text = eight ? "8" : "9";
    w.rejoinText();
    return true;
}

// A "7" read as a slash on its slanted stem alone, before the figures it opens ("/:40"): the
// model boxes the stem, not the bar, so the glyph is found from the ink about the slash, which
// may reach out of the word's box; a slash has no bar across its top.
bool mendSevenReadAsSlash(RecognizedWord& w, Pix* gray) {
    auto& symbols = w.symbols;
    std::size_t s = 0;
    while (s + 1 < symbols.size() && !(symbols[s].text == "/" && (symbols[s + 1].text == ":" || DigitRuns::isDigit(symbols[s + 1].text))))
        ++s;
    if (s + 1 >= symbols.size()) return false;
    const int left = std::min(w.box.x, symbols[s].box.x) - w.box.height / 2;
    const PixelRect wide{left, w.box.y, w.box.right() - left, w.box.height};
    const auto ink = DigitRuns::cells(gray, wide);
    const auto seven = DigitRuns::cellAt(ink, symbols[s].box.centerX());
    if (seven == ink.end() || seven->box.x <= wide.x || !seven->box.contains(symbols[s].box)) return false;
    // The figures' height from the digits after it.
    double digitHeight = 0;
    for (std::size_t k = s + 1; k < symbols.size(); ++k)
        if (DigitRuns::isDigit(symbols[k].text))
            if (const auto digit = DigitRuns::cellAt(ink, symbols[k].box.centerX()); digit != ink.end() && digit != seven)
                digitHeight = std::max(digitHeight, static_cast<double>(digit->box.height));
    if (digitHeight == 0 || seven->box.height > 1.15 * digitHeight || !hasSevenShape(gray, *seven, digitHeight)) return false;
    symbols[s].text = "7";
    w.rejoinText();
    return true;
}

// A "5" read as a letter at the head of a short code of capitals alone on its line ("SG+" for
// "5G+" in a serif face): no counter, a bar across its top that runs flat from just right of the
// stem, the stem alone under it on the left, then the bowl, open on the left down to the stem and
// reaching the glyph's right edge; an "S" curves down into its stem, an "E" or an "I" keeps its
// stem below. The figure's height is the capital's after it. A light face's thin stem may break
// off the bar.
bool mendFiveReadAsLetter(RecognizedWord& w, Pix* gray) {
    auto& symbols = w.symbols;
    auto latin = [](const std::string& t) { return t.size() == 1 && std::isalpha(static_cast<unsigned char>(t[0])); };
    auto capital = [](const std::string& t) { return t.size() == 1 && t[0] >= 'A' && t[0] <= 'Z'; };
    if (symbols.size() < 2 || symbols.size() > 3 || !latin(symbols[0].text) || !capital(symbols[1].text) ||
        (symbols.size() == 3 && symbols[2].text != "+"))
        return false;
    const auto ink = DigitRuns::cells(gray, w.box);
    const auto five = DigitRuns::cellAt(ink, symbols[0].box.centerX());
    const auto next = DigitRuns::cellAt(ink, symbols[1].box.centerX());
    if (five == ink.end() || next == ink.end() || five == next) return false;
    const PixelRect& box = five->box;
    if (five->pieces.size() > 2 || !five->holes.empty() || !ofFigureSize(box, next->box.height) ||
        box.height > kFigureHeights * next->box.height)
        return false;
    const InkWindow window(gray, {box.x - 2, box.y - 2, box.width + 4, box.height + 4});
    if (window.empty() || !barAcrossTop(window, box)) return false;
    const int side = static_cast<int>(0.4 * box.width);
    int stem = 0, stemX = box.right();
    for (int y = box.y + static_cast<int>(0.15 * box.height); y <= box.y + static_cast<int>(0.45 * box.height); ++y) {
        if (!rowInked(window, y, box.x, box.x + side) || rowInked(window, y, box.right() - side, box.right())) continue;
        ++stem;
        for (int x = box.x; x < stemX; ++x)
            if (window.ink(x, y)) stemX = x;
    }
    if (stem < 2) return false;
    const int flat = box.y + std::max(1, box.height / 12);
    for (int x = stemX + 1; x <= box.x + box.width / 2; ++x) {
        int y = box.y;
        while (y <= flat && !window.ink(x, y)) ++y;
        if (y > flat) return false;
    }
    bool open = false;
    const int stemEnd = std::min(box.right(), stemX + std::max(2, box.width / 6));
    for (int y = box.y + static_cast<int>(0.55 * box.height); y <= box.y + static_cast<int>(0.75 * box.height); ++y)
        open = open || !rowInked(window, y, box.x, stemEnd);
    bool bowl = false;
    for (int y = box.y + static_cast<int>(0.6 * box.height); y <= box.y + static_cast<int>(0.85 * box.height); ++y)
        bowl = bowl || rowInked(window, y, box.right() - std::max(1, box.width / 4), box.right());
    if (!open || !bowl) return false;
    symbols[0].text = "5";
    w.rejoinText();
    return true;
}

// A "9" or a "6" read as a "0": the one counter of a "0" runs most of the figure's height, a
// "9"'s stays in its upper part over the tail, a "6"'s in its lower part under the stem.
std::string figureOfCounter(const DigitRuns::Cell& cell, double digitHeight) {
    const PixelRect& box = cell.box;
    if (cell.pieces.size() != 1 || cell.holes.size() != 1 || box.height < 0.8 * digitHeight) return {};
    const PixelRect& counter = cell.holes.front();
    if (counter.bottom() <= box.y + 0.62 * box.height) return "9";
    if (counter.y >= box.y + 0.38 * box.height) return "6";
    return {};
}

} // namespace

void mend(std::vector<RecognizedWord>& label, Pix* gray) {
    for (auto& w : label) {
        auto& symbols = w.symbols;
        if (mendEightBeforeRing(w, gray)) continue;
        mendSevenReadAsSlash(w, gray);
        if (label.size() == 1) mendFiveReadAsLetter(w, gray);
        if (std::none_of(symbols.begin(), symbols.end(), [](const RecognizedSymbol& s) { return DigitRuns::isDigit(s.text); }))
            continue;
        const auto ink = DigitRuns::cells(gray, w.box);
        if (ink.empty()) continue;
        // Each symbol by the cell its middle falls in; the figures' height from the cells that
        // hold one digit alone.
        std::vector<std::vector<std::size_t>> read(ink.size());
        for (std::size_t s = 0; s < symbols.size(); ++s) {
            const double middle = symbols[s].box.centerX();
            for (std::size_t c = 0; c < ink.size(); ++c)
                if (middle >= ink[c].box.x && middle < ink[c].box.right()) read[c].push_back(s);
        }
        // A digit's box off its glyph's ink (Han lines box loosely) is read from no glyph alone.
        auto fits = [&](std::size_t s, const PixelRect& cell) {
            const PixelRect& b = symbols[s].box;
            const int slack = std::max(2, cell.height / 5);
            return std::abs(b.x - cell.x) <= slack && std::abs(b.right() - cell.right()) <= slack;
        };
        double digitHeight = 0;
        for (std::size_t c = 0; c < ink.size(); ++c)
            if (read[c].size() == 1 && DigitRuns::isDigit(symbols[read[c].front()].text) && fits(read[c].front(), ink[c].box))
                digitHeight = std::max(digitHeight, static_cast<double>(ink[c].box.height));
        // A reading a glyph off along the word ("14" read on "4" and the Han glyph after it) sets
        // a figure on its neighbour's ink: a "1" is told from a "4" only where every digit read
        // stands on ink of the figures' one height.
        int lowest = 0, tallest = 0;
        for (std::size_t c = 0; c < ink.size(); ++c)
            if (read[c].size() == 1 && DigitRuns::isDigit(symbols[read[c].front()].text)) {
                lowest = lowest == 0 ? ink[c].box.height : std::min(lowest, ink[c].box.height);
                tallest = std::max(tallest, ink[c].box.height);
            }
        const bool figuresAlike = tallest <= kFigureHeights * lowest;
        bool changed = false;
        for (std::size_t c = 0; c < ink.size(); ++c) {
            if (read[c].size() != 1 || !fits(read[c].front(), ink[c].box)) continue;
            std::string& t = symbols[read[c].front()].text;
            if (t == "8" && hasThreeShape(gray, ink[c], digitHeight)) {
                t = "3", changed = true;
                continue;
            }
            if (!DigitRuns::isDigit(t) || t == "8") continue;
            if (DigitRuns::isEight(ink[c], digitHeight))
                t = "8", changed = true;
            else if (t == "5" && hasThreeTop(gray, ink[c], digitHeight))
                t = "3", changed = true;
            else if (t == "1" && hasSevenShape(gray, ink[c], digitHeight))
                t = "7", changed = true;
            else if (t == "1" && figuresAlike && hasFourShape(gray, ink[c], digitHeight))
                t = "4", changed = true;
            else if (t == "9" && hasQuestionMarkShape(gray, symbols[read[c].front()].box, digitHeight))
                t = "?", changed = true;
            else if (t == "9" && hasFiveShape(gray, ink[c], digitHeight))
                t = "5", changed = true;
            else if (t == "3" && hasFiveStem(gray, ink[c], digitHeight))
                t = "5", changed = true;
            else if (t == "4" && isLoneSignedFigure(symbols, read[c].front()) && hasOneShape(gray, ink[c], digitHeight))
                t = "1", changed = true;
            else if (t == "0" && figuresAlike && hasFourShape(gray, ink[c], digitHeight))
                t = "4", changed = true;
            else if (const auto figure = figureOfCounter(ink[c], digitHeight); t == "0" && !figure.empty())
                t = figure, changed = true;
        }
        if (changed) w.rejoinText();
    }
}

} // namespace kelvora::DigitShapes
