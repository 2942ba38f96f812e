#include "vision/text/ThaiGlyphShapes.h"

#include <leptonica/allheaders.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <map>
#include <optional>
#include <utility>

#include "support/Text.h"
#include "vision/text/ArabicIndicDigits.h"
#include "vision/text/InkGaps.h"
#include "vision/text/InkWindow.h"
#include "vision/text/LabelSplitter.h"
#include "vision/text/ScriptText.h"
#include "vision/text/ThaiDoubtedTones.h"
#include "vision/text/ThaiLetters.h"
#include "vision/text/UpperMedian.h"

namespace kelvora {
namespace {

// A space between phrases, in glyph heights: the letters of a word stand under a quarter apart.
constexpr double kPhraseSpace = 0.3;

bool isThai(const std::string& s) {
    const auto cps = text::codePoints(s);
    return !cps.empty() && ScriptText::scriptOf(cps.front()) == USCRIPT_THAI && ScriptText::scriptOf(cps.back()) == USCRIPT_THAI;
}

// The pieces at least half as tall as the tallest: the letters, without the marks over and under them.
std::vector<PixelRect> halfTallestOrMore(const std::vector<PixelRect>& pieces) {
    int tallest = 0;
    for (const auto& p : pieces) tallest = std::max(tallest, p.height);
    std::vector<PixelRect> full;
    for (const auto& p : pieces)
        if (2 * p.height >= tallest) full.push_back(p);
    return full;
}

// Every connected piece of ink in `area`.
std::vector<PixelRect> piecesIn(Pix* gray, const PixelRect& area) {
    std::vector<PixelRect> pieces;
    for (const auto& mark : ArabicIndicDigits::marks(gray, area)) pieces.insert(pieces.end(), mark.pieces.begin(), mark.pieces.end());
    return pieces;
}

// The engine boxes a Thai word now and then a few pixels right of its ink, onto the figure after
// it ("อ" of "ซื้อ 48213"), while a figure's box keeps to its ink. Where a phrase space ends at
// the figure's box and the word's box begins inside that space, the box goes back to end at it,
// so that the word stands on its own side of it.
void moveThaiBoxOffFigure(RecognizedWord& thai, const RecognizedWord& figure, const std::vector<std::pair<int, int>>& spaces,
                          int glyphHeight) {
    if (!isThai(thai.text) || figure.text.empty() || figure.text.front() < '0' || figure.text.front() > '9') return;
    if (thai.box.right() <= figure.box.x) return;
    const int slack = std::max(2, glyphHeight / 10);
    const auto space = std::find_if(spaces.begin(), spaces.end(), [&](const std::pair<int, int>& g) {
        return std::abs(g.second - figure.box.x) <= slack && thai.box.x >= g.first - slack && thai.box.x < g.second;
    });
    if (space == spaces.end()) return;
    const int shift = thai.box.right() - space->first;
    thai.box.x -= shift;
    for (auto& s : thai.symbols) s.box.x -= shift;
    if (thai.inkRight > thai.inkLeft && thai.inkLeft >= space->first) thai.inkLeft = thai.box.x;
    if (thai.inkRight > space->first) thai.inkRight = space->first;
}

} // namespace

ThaiGlyphShapes::MarksAbove ThaiGlyphShapes::marksAbove(const std::vector<PixelRect>& pieces) {
    MarksAbove out;
    // The letters' height: the median of the pieces at least half as tall as the tallest; their
    // top line: the median top of those about that tall.
    const std::vector<PixelRect> full = halfTallestOrMore(pieces);
    out.letterHeight = LabelSplitter::medianHeight(full);
    if (out.letterHeight < 8) return {};
    const double h = out.letterHeight;
    std::vector<int> tops;
    for (const auto& p : full)
        if (p.height >= 0.75 * h && p.height <= 1.25 * h) tops.push_back(p.y);
    if (tops.empty()) return {};
    out.topLine = upperMedian(tops);
    // Marks above the letters: small, and ending about where the letters start.
    for (const auto& p : pieces)
        if (p.height <= 0.6 * h && p.height >= 0.1 * h && p.bottom() <= out.topLine + 0.2 * h && p.y < out.topLine)
            out.marks.push_back(p);
    for (const auto& lower : out.marks)
        for (const auto& upper : out.marks) {
            const int across = std::min(lower.right(), upper.right()) - std::max(lower.x, upper.x);
            if (&lower != &upper && across >= 1 && upper.bottom() <= lower.y + 0.3 * lower.height &&
                upper.centerY() < lower.centerY())
                out.stacked.emplace_back(lower, upper);
        }
    return out;
}

void ThaiGlyphShapes::markPhraseSpaces(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs,
                                       int glyphHeight) {
    if (words.size() < 2 || glyphHeight <= 0) return;
    std::vector<RecognizedWord*> order;
    for (auto& w : words) order.push_back(&w);
    std::stable_sort(order.begin(), order.end(), [](const RecognizedWord* a, const RecognizedWord* b) { return a->box.x < b->box.x; });
    std::vector<std::pair<int, int>> spaces;
    const auto columns = InkGaps::columns(glyphs);
    for (std::size_t c = 1; c < columns.size(); ++c)
        if (columns[c].first - columns[c - 1].second >= kPhraseSpace * glyphHeight)
            spaces.emplace_back(columns[c - 1].second, columns[c].first);
    for (std::size_t k = 1; k < order.size(); ++k) moveThaiBoxOffFigure(*order[k - 1], *order[k], spaces, glyphHeight);
    for (std::size_t k = 1; k < order.size(); ++k) {
        RecognizedWord &a = *order[k - 1], &b = *order[k];
        // A number beside Thai stands a phrase space off it too ("ที่นั่ง 14C", "399 บาท"), and
        // so does a Latin code after it ("เที่ยวบิน TG 1172").
        const bool thai = isThai(a.text) && isThai(b.text);
        const auto digit = [](char c) { return c >= '0' && c <= '9'; };
        const auto capital = [](char c) { return c >= 'A' && c <= 'Z'; };
        const bool number = (isThai(a.text) && !b.text.empty() && (digit(b.text.front()) || capital(b.text.front()))) ||
                            (!a.text.empty() && digit(a.text.back()) && isThai(b.text));
        if (!thai && !number) continue;
        // The engine's boxes stray off the ink: a space parts the words whose middles lie on
        // either side of its own. A Thai letter boxed inside the space, over no ink of its own,
        // trails the ink before it ("ง" of "ที่นั่ง 14C").
        const auto middleOf = [&](const RecognizedWord& w) {
            const int centre = w.box.centerX();
            if (w.inkRight > w.inkLeft || !isThai(w.text)) return centre;
            const auto in = std::find_if(spaces.begin(), spaces.end(),
                                         [&](const std::pair<int, int>& g) { return centre > g.first && centre < g.second; });
            return in == spaces.end() ? centre : in->first - 1;
        };
        const auto space = std::find_if(spaces.begin(), spaces.end(), [&](const std::pair<int, int>& g) {
            const int middle = (g.first + g.second) / 2;
            return middleOf(a) < middle && middleOf(b) >= middle;
        });
        if (space != spaces.end()) {
            if (a.inkRight <= a.inkLeft) a.inkLeft = std::min(a.box.x, space->first - 1);
            a.inkRight = space->first;
            if (b.inkRight <= b.inkLeft) b.inkRight = std::max(b.box.right(), space->second + 1);
            b.inkLeft = space->second;
        } else if (thai && a.inkRight > a.inkLeft && b.inkRight > b.inkLeft && b.inkLeft > a.inkRight) {
            // Ink the engine's boxes missed leaves a gap the line does not show.
            a.inkRight = b.inkLeft;
        }
    }
}

void ThaiGlyphShapes::restoreFinalStop(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs) {
    if (label.empty() || glyphs.size() < 2) return;
    auto last = std::max_element(label.begin(), label.end(),
                                 [](const RecognizedWord& a, const RecognizedWord& b) { return a.box.right() < b.box.right(); });
    if (last->symbols.empty() || !isThai(last->text)) return;
    // The line: the letters' height and where they stand.
    const std::vector<PixelRect> full = halfTallestOrMore(glyphs);
    const double h = LabelSplitter::medianHeight(full);
    std::vector<int> bottoms;
    for (const auto& g : full)
        if (g.height >= 0.75 * h && g.height <= 1.25 * h) bottoms.push_back(g.bottom());
    if (h < 8 || bottoms.empty()) return;
    const int baseline = upperMedian(bottoms);
    std::vector<PixelRect> order = glyphs;
    std::sort(order.begin(), order.end(), [](const PixelRect& a, const PixelRect& b) { return a.right() < b.right(); });
    const PixelRect& dot = order.back();
    int readRight = 0;
    for (const auto& s : last->symbols) readRight = std::max(readRight, s.box.right());
    const bool small = dot.width <= 0.4 * h && dot.height <= 0.4 * h && dot.width <= 1.8 * dot.height && dot.height <= 1.8 * dot.width;
    const bool onTheLine = std::abs(dot.bottom() - baseline) <= 0.15 * h;
    if (dot.centerX() <= readRight || !small || !onTheLine || dot.x - order[order.size() - 2].right() > 0.6 * h) return;
    last->symbols.push_back({".", dot, last->symbols.back().confidence});
    last->fitToSymbols();
}

namespace {

// How far the box of `symbols[sign]` reaches above and below the digits after it (zeros read
// as the letter O among them), if any follow.
std::optional<std::pair<int, int>> reachPastDigits(const std::vector<RecognizedSymbol>& symbols, std::size_t sign,
                                                   int& digitsHeight) {
    int top = INT_MAX, bottom = INT_MIN;
    for (std::size_t k = sign + 1; k < symbols.size(); ++k) {
        const std::string& t = symbols[k].text;
        if (t.size() == 1 && ((t[0] >= '0' && t[0] <= '9') || t[0] == 'O'))
            top = std::min(top, symbols[k].box.y), bottom = std::max(bottom, symbols[k].box.bottom());
    }
    if (sign >= symbols.size() || top == INT_MAX) return std::nullopt;
    digitsHeight = bottom - top;
    return std::pair{top - symbols[sign].box.y, symbols[sign].box.bottom() - bottom};
}

} // namespace

bool ThaiGlyphShapes::bahtStrokeShows(const std::vector<RecognizedSymbol>& symbols, std::size_t sign) {
    int height = 0;
    const auto reach = reachPastDigits(symbols, sign, height);
    if (!reach) return false;
    const auto [above, below] = *reach;
    // A pixel over the top alone is an edge's shading, in small type as much as a stroke's reach.
    const int margin = std::max(2, height / 12);
    const bool overTheTop = above >= margin && below >= 0;
    const bool throughBoth = above >= 1 && below >= 1 && above + below >= std::max(3, margin);
    return overTheTop || throughBoth;
}

bool ThaiGlyphShapes::standsInDigitsBand(const std::vector<RecognizedSymbol>& symbols, std::size_t sign) {
    int height = 0;
    const auto reach = reachPastDigits(symbols, sign, height);
    // A pixel over at one end is the edge's shading, not a stroke.
    return reach && reach->first + reach->second <= 0 && std::max(reach->first, reach->second) <= 1;
}

int ThaiGlyphShapes::lettersOnTheLine(const std::string& text) {
    int letters = 0;
    for (const char32_t c : text::codePoints(text)) {
        const bool thaiOnTheLine = (c >= 0x0E01 && c <= 0x0E2F) || c == 0x0E32 || c == 0x0E33 || (c >= 0x0E40 && c <= 0x0E46);
        const bool thaiMark = c == 0x0E30 || c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) || (c >= 0x0E47 && c <= 0x0E4E);
        if (thaiOnTheLine || (!thaiMark && u_isalnum(static_cast<UChar32>(c)))) ++letters;
        if (c == 0x0E41) ++letters;  // sara ae: two strokes side by side
    }
    return letters;
}

int ThaiGlyphShapes::lettersOnTheLine(const std::vector<RecognizedWord>& words) {
    int letters = 0;
    for (const auto& w : words) letters += lettersOnTheLine(w.text);
    return letters;
}

int ThaiGlyphShapes::piecesOnTheLine(const std::vector<PixelRect>& glyphs, const PixelRect& span) {
    const std::vector<PixelRect> full = halfTallestOrMore(glyphs);
    const double h = LabelSplitter::medianHeight(full);
    const auto middle = lettersMiddle(full, h);
    if (h < 8 || !middle) return 0;
    int pieces = 0;
    for (const auto& g : glyphs)
        if (g.height >= 0.6 * h && g.y < *middle && g.bottom() > *middle && g.centerX() >= span.x && g.centerX() < span.right())
            ++pieces;
    return pieces;
}

bool ThaiGlyphShapes::inkHoldsEveryLetter(const std::vector<RecognizedWord>& words, Pix* gray) {
    if (!gray || pixGetDepth(gray) != 8) return false;
    PixelRect span;
    for (const auto& w : words) span = span.united(w.box);
    const int letters = lettersOnTheLine(words);
    if (letters == 0 || span.empty()) return false;
    return piecesOnTheLine(piecesIn(gray, lineArea(words)), span) >= letters;
}

PixelRect ThaiGlyphShapes::lineArea(const std::vector<RecognizedWord>& words) {
    PixelRect span;
    for (const auto& w : words) span = span.united(w.box);
    if (span.empty()) return {};
    const int up = span.height / 2, side = std::max(4, span.height / 4);
    return {span.x - side, span.y - up, span.width + 2 * side, span.height + 2 * up + 3};
}

std::optional<double> ThaiGlyphShapes::lettersMiddle(const std::vector<PixelRect>& pieces, double letterHeight) {
    std::vector<int> middles;
    for (const auto& p : pieces)
        if (p.height >= 0.8 * letterHeight && p.height <= 1.25 * letterHeight) middles.push_back(p.centerY());
    if (middles.empty()) return std::nullopt;
    return upperMedian(middles);
}

std::optional<ThaiGlyphShapes::LineInk> ThaiGlyphShapes::lineInk(const std::vector<RecognizedWord>& words, Pix* gray) {
    if (!gray || pixGetDepth(gray) != 8 || words.empty()) return std::nullopt;
    PixelRect span;
    for (const auto& w : words) span = span.united(w.box);
    if (span.empty()) return std::nullopt;
    std::vector<PixelRect> pieces;
    for (const auto& mark : ArabicIndicDigits::marks(gray, lineArea(words)))
        pieces.insert(pieces.end(), mark.pieces.begin(), mark.pieces.end());
    LineInk ink{marksAbove(pieces), {}};
    const double h = ink.above.letterHeight;
    const auto middle = lettersMiddle(pieces, h);
    if (!middle) return std::nullopt;
    for (const auto& p : pieces)
        if (p.height >= 0.6 * h && p.y < *middle && p.bottom() > *middle && p.centerX() >= span.x && p.centerX() < span.right())
            ink.letters.push_back(p);
    std::sort(ink.letters.begin(), ink.letters.end(), [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; });
    return ink;
}

std::optional<ThaiGlyphShapes::LetterLine> ThaiGlyphShapes::letterLine(const std::vector<PixelRect>& letters) {
    std::vector<int> heights, bottoms;
    for (const auto& l : letters) heights.push_back(l.height);
    if (heights.empty()) return std::nullopt;
    const double h = upperMedian(heights);
    for (const auto& l : letters)
        if (l.height >= 0.75 * h && l.height <= 1.25 * h) bottoms.push_back(l.bottom());
    if (h < 8 || bottoms.empty()) return std::nullopt;
    return LetterLine{h, upperMedian(bottoms)};
}

std::optional<ThaiGlyphShapes::LineMarks> ThaiGlyphShapes::lineMarks(const std::vector<RecognizedWord>& words, Pix* gray) {
    if (!gray || pixGetDepth(gray) != 8 || words.empty()) return std::nullopt;
    PixelRect span;
    for (const auto& w : words) span = span.united(w.box);
    const InkWindow window(gray, lineArea(words));
    if (window.empty() || span.empty()) return std::nullopt;
    LineMarks ink;
    ink.marks = window.markBoxes();
    const double h = marksAbove(ink.marks).letterHeight;
    const auto middle = lettersMiddle(ink.marks, h);
    if (h <= 0 || !middle) return std::nullopt;
    for (const auto& b : ink.marks)
        if (b.height >= 0.6 * h && b.y < *middle && b.bottom() > *middle && b.centerX() >= span.x && b.centerX() < span.right())
            ink.letters.push_back(b);
    std::sort(ink.letters.begin(), ink.letters.end(), [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; });
    return ink;
}

namespace {

bool isArcVowel(char32_t c) { return c >= 0x0E34 && c <= 0x0E37; }  // sara i, ii, ue, uee

// Whether the ink of `piece` (its points, boxed by `box`) closes a loop in the right half of its
// box.
bool loopOnTheRight(const std::vector<std::pair<int, int>>& piece, const PixelRect& box) {
    const auto cell = ThaiGlyphShapes::loopCells(piece, box);
    for (int y = 0; y < box.height; ++y)
        for (int x = box.width / 2; x < box.width; ++x)
            if (cell[static_cast<std::size_t>(y * box.width + x)] == 0) return true;
    return false;
}

// Whether the ink of `piece` (its points, boxed by `box`) closes its only loops in the left
// third of its box: the head a looped face curls mai han-akat's hook from, where sara ue's
// circle closes at the right and sara i's arc closes across its middle.
bool loopOnlyAtTheLeft(const std::vector<std::pair<int, int>>& piece, const PixelRect& box) {
    const auto cell = ThaiGlyphShapes::loopCells(piece, box);
    bool left = false;
    for (int y = 0; y < box.height; ++y)
        for (int x = 0; x < box.width; ++x) {
            if (cell[static_cast<std::size_t>(y * box.width + x)] != 0) continue;
            if (3 * x >= box.width) return false;
            left = true;
        }
    return left;
}

// Whether `piece` (its points, boxed by `box`) is a hook whose stroke ends rising at its right:
// the bottom right corner stays nearly bare and the last columns end well above the bottom,
// where the arc of sara i comes down to it, and no loop closes on the right (sara ue's circle,
// sara ii's bowl at a small size). A caption's hook, five rows or six, still shows it; fewer
// tell nothing.
bool endsRisingAtTheRight(const std::vector<std::pair<int, int>>& piece, const PixelRect& box) {
    if (box.height < 5) return false;
    const int corner = std::max(1, box.width / 4), edge = std::max(1, box.width / 8), low = std::max(1, box.height * 3 / 10);
    int inCorner = 0, lowestAtEdge = INT_MIN;
    for (const auto& [x, y] : piece) {
        if (x >= box.right() - corner && y >= box.bottom() - low) ++inCorner;
        if (x >= box.right() - edge) lowestAtEdge = std::max(lowestAtEdge, y);
    }
    return inCorner < 0.45 * corner * low && lowestAtEdge - box.y + 1 < 0.85 * box.height && !loopOnTheRight(piece, box);
}

// Whether `piece` (its points, boxed by `box`), an arc over the line, ends in a stroke up its
// right as high as the arc: the last columns hold ink from the top row to the bottom ones, where
// sara i's arc comes down to its right end from below its top and mai han-akat's hook leaves the
// bottom corner bare, and on the top row the stroke stands apart from the arc's crown (a level
// bar runs on, a loopless face's sara i flicks its end up alone). A tone mark run into the arc
// makes the piece too tall for it.
bool strokeUpTheRight(const std::vector<std::pair<int, int>>& piece, const PixelRect& box) {
    if (box.height < 5 || 5 * box.height > 3 * box.width) return false;
    const int edge = std::max(1, box.width / 8);
    int top = INT_MAX, bottom = INT_MIN;
    for (const auto& [x, y] : piece)
        if (x >= box.right() - edge) top = std::min(top, y), bottom = std::max(bottom, y);
    if (top != box.y || box.bottom() - 1 - bottom >= 0.15 * box.height) return false;
    std::vector<bool> inked(static_cast<std::size_t>(box.width), false);
    for (const auto& [x, y] : piece)
        if (y == top) inked[static_cast<std::size_t>(x - box.x)] = true;
    int start = box.width - 1;
    while (start > 0 && !inked[static_cast<std::size_t>(start)]) --start;
    while (start > 0 && inked[static_cast<std::size_t>(start - 1)]) --start;
    return 3 * start >= 2 * box.width && std::find(inked.begin(), inked.begin() + start, true) != inked.begin() + start;
}

// Whether `piece` (its points, boxed by `box`) is a flat stroke with a head standing up at its
// left end: mai han-akat in a loopless face, where sara i's stroke runs level or rises to the
// right and sara ue's circle stands at the right end.
bool headUpAtTheLeft(const std::vector<std::pair<int, int>>& piece, const PixelRect& box) {
    if (box.height < 5) return false;
    int leftTop = INT_MAX, rightTop = INT_MAX;
    for (const auto& [x, y] : piece) {
        if (3 * (x - box.x) < box.width) leftTop = std::min(leftTop, y);
        if (2 * (x - box.x) >= box.width) rightTop = std::min(rightTop, y);
    }
    return leftTop != INT_MAX && rightTop != INT_MAX && rightTop - leftTop >= 0.4 * box.height;
}

// Whether `piece` (its points, boxed by `box`), a letter whose right stem rises past the others'
// tops, carries a level bar run into that stem's top: over the letter's left columns a band of
// ink stands apart from the body under it, as wide as a third of the letter, its top at its left
// end no higher or lower than at its right (give or take a quarter of its height), closing no
// loop. So a loopless face joins sara i to the stem of po pla; mai han-akat's head would stand up
// at the bar's left, a looped hook curl its head into a loop.
bool levelBarOnTallStem(const std::vector<std::pair<int, int>>& piece, const PixelRect& box) {
    if (box.height < 8) return false;
    // The stem: the rightmost stroke across the letter's middle row.
    std::vector<bool> atMiddle(static_cast<std::size_t>(box.width), false);
    for (const auto& [x, y] : piece)
        if (y == box.y + box.height / 2) atMiddle[static_cast<std::size_t>(x - box.x)] = true;
    int left = box.width - 1;
    while (left > 0 && !atMiddle[static_cast<std::size_t>(left)]) --left;
    while (left > 0 && atMiddle[static_cast<std::size_t>(left - 1)]) --left;
    if (left < 3) return false;
    std::vector<int> inRow(static_cast<std::size_t>(box.height), 0);
    for (const auto& [x, y] : piece)
        if (x - box.x < left) ++inRow[static_cast<std::size_t>(y - box.y)];
    int top = 0;
    while (top < box.height && inRow[static_cast<std::size_t>(top)] == 0) ++top;
    int end = top;
    while (end < box.height && inRow[static_cast<std::size_t>(end)] > 0) ++end;
    const int barHeight = end - top;
    // The band ends above the letter's middle, ink under it again.
    if (barHeight < 2 || 2 * end > box.height || std::none_of(inRow.begin() + end, inRow.end(), [](int n) { return n > 0; }))
        return false;
    int leftMost = INT_MAX, rightMost = INT_MIN;
    for (const auto& [x, y] : piece)
        if (x - box.x < left && y - box.y < end) leftMost = std::min(leftMost, x), rightMost = std::max(rightMost, x);
    const int barWidth = rightMost - leftMost + 1;
    if (3 * barWidth < box.width) return false;
    int leftTop = INT_MAX, rightTop = INT_MAX;
    std::vector<std::pair<int, int>> band;
    for (const auto& [x, y] : piece) {
        if (x - box.x >= left || y - box.y >= end) continue;
        band.emplace_back(x, y);
        if (3 * (x - leftMost) < barWidth) leftTop = std::min(leftTop, y);
        if (3 * (x - leftMost) >= 2 * barWidth) rightTop = std::min(rightTop, y);
    }
    if (leftTop == INT_MAX || rightTop == INT_MAX || 4 * std::abs(leftTop - rightTop) > std::max(4, barHeight)) return false;
    // A bar closes no loop; a looped face's hook curls its head into one.
    const auto cells = ThaiGlyphShapes::loopCells(band, {leftMost, box.y + top, barWidth, barHeight});
    return std::find(cells.begin(), cells.end(), std::uint8_t{0}) == cells.end();
}

// Letters that differ by their right stem alone: ป ฝ ฟ draw it up past the letters' tops, บ ผ พ
// end it there.
constexpr char32_t kShortStems[] = {0x0E1A, 0x0E1C, 0x0E1E}, kTallStems[] = {0x0E1B, 0x0E1D, 0x0E1F};

std::optional<std::size_t> shortStem(char32_t c) {
    for (std::size_t k = 0; k < std::size(kShortStems); ++k)
        if (kShortStems[k] == c) return k;
    return std::nullopt;
}

std::optional<std::size_t> tallStem(char32_t c) {
    for (std::size_t k = 0; k < std::size(kTallStems); ++k)
        if (kTallStems[k] == c) return k;
    return std::nullopt;
}

// How far the ink of `piece` at its right edge (a stem's width) reaches above `topLine`.
int rightStemRise(const std::vector<std::pair<int, int>>& piece, const PixelRect& box, double topLine) {
    const int stem = std::max(2, box.width / 4);
    int top = INT_MAX;
    for (const auto& [x, y] : piece)
        if (x >= box.right() - stem) top = std::min(top, y);
    return top == INT_MAX ? 0 : static_cast<int>(std::lround(topLine - top));
}

} // namespace

void ThaiGlyphShapes::readFromInk(std::vector<RecognizedWord>& words, Pix* gray) { readShapesFromInk(words, gray, nullptr); }

void ThaiGlyphShapes::readVowelsFromInk(std::vector<RecognizedWord>& words, Pix* gray, const std::vector<RecognizedWord>& before) {
    readShapesFromInk(words, gray, &before);
}

void ThaiGlyphShapes::readShapesFromInk(std::vector<RecognizedWord>& words, Pix* gray, const std::vector<RecognizedWord>* swappedFrom) {
    // A symbol the dictionary stage swapped: its box held another text before it.
    const auto swapped = [&](const RecognizedSymbol& s) {
        bool boxed = false;
        for (const auto& w : *swappedFrom)
            for (const auto& b : w.symbols)
                if (b.box == s.box) {
                    if (b.text == s.text) return false;
                    boxed = true;
                }
        return boxed;
    };
    if (!gray || pixGetDepth(gray) != 8 || words.empty()) return;
    const InkWindow window(gray, lineArea(words));
    if (window.empty()) return;
    const auto pieces = window.marks();
    std::vector<PixelRect> boxes;
    for (const auto& points : pieces) boxes.push_back(boxOfPoints(points));
    const auto above = marksAbove(boxes);
    const double h = above.letterHeight;
    if (h <= 0) return;
    const double middle = lettersMiddle(boxes, h).value_or(0);
    // The piece most across `box`: of the marks above the line as wide as a vowel (a tone mark
    // is narrow), or of the letters standing across the line's middle.
    auto pieceUnder = [&](const PixelRect& box, bool mark) {
        std::optional<std::size_t> best;
        int bestAcross = 0;
        for (std::size_t k = 0; k < boxes.size(); ++k) {
            const PixelRect& b = boxes[k];
            const int across = std::min(b.right(), box.right()) - std::max(b.x, box.x);
            if (2 * across < b.width) continue;
            const bool fits = mark ? b.width >= 0.5 * h && std::find(above.marks.begin(), above.marks.end(), b) != above.marks.end()
                                   : b.height >= 0.6 * h && b.y < middle && b.bottom() > middle;
            if (fits && across > bestAcross) best = k, bestAcross = across;
        }
        return best;
    };
    // A vowel's box may lie a letter off its ink. Where the letters read and the pieces on the
    // line agree in number, its letter is the piece its place in the line gives, and its ink
    // the vowel over that piece.
    std::map<const RecognizedSymbol*, std::size_t> vowelOver;
    std::map<const RecognizedSymbol*, std::size_t> letterPiece;  // a letter's piece, so placed
    {
        PixelRect span;
        for (const auto& w : words) span = span.united(w.box);
        std::vector<PixelRect> onTheLine;
        for (const auto& b : boxes)
            if (b.height >= 0.6 * h && b.y < middle && b.bottom() > middle && b.centerX() >= span.x && b.centerX() < span.right())
                onTheLine.push_back(b);
        std::sort(onTheLine.begin(), onTheLine.end(), [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; });
        std::vector<const RecognizedWord*> leftToRight;
        for (const auto& w : words) leftToRight.push_back(&w);
        std::stable_sort(leftToRight.begin(), leftToRight.end(),
                         [](const RecognizedWord* a, const RecognizedWord* b) { return a->box.x < b->box.x; });
        std::size_t at = 0;
        if (middle > 0 && lettersOnTheLine(words) == static_cast<int>(onTheLine.size()))
            for (const auto* w : leftToRight)
                for (const auto& s : w->symbols) {
                    at += static_cast<std::size_t>(lettersOnTheLine(s.text));
                    if (at == 0) continue;
                    // The lowest vowel-wide mark over the letter.
                    const PixelRect& letter = onTheLine[at - 1];
                    if (lettersOnTheLine(s.text) == 1)
                        for (std::size_t k = 0; k < boxes.size(); ++k)
                            if (boxes[k] == letter) letterPiece[&s] = k;
                    std::optional<std::size_t> lowest;
                    for (std::size_t k = 0; k < boxes.size(); ++k) {
                        const PixelRect& b = boxes[k];
                        if (b.width < 0.5 * h || b.centerX() < letter.x || b.centerX() >= letter.right() ||
                            std::find(above.marks.begin(), above.marks.end(), b) == above.marks.end())
                            continue;
                        if (!lowest || b.bottom() > boxes[*lowest].bottom()) lowest = k;
                    }
                    if (lowest) vowelOver[&s] = *lowest;
                }
    }
    // Where the Thai consonants stand up to, none rising past the others: figures and capitals
    // beside them stand taller.
    std::optional<double> thaiTop;
    {
        std::vector<int> tops;
        for (const auto& [symbol, k] : letterPiece) {
            const auto cps = text::codePoints(symbol->text);
            const bool rises = tallStem(cps[0]) || cps[0] == 0x0E2C;  // lo chula's stem rises too
            if (thai::isConsonant(cps[0]) && !rises) tops.push_back(boxes[k].y);
        }
        if (tops.size() >= 2) thaiTop = upperMedian(tops);
    }
    // Marks above the line that the ink holds and the words do not read: the line model now
    // and then leaves out mai han-akat ("รับ" as "รบ").
    std::size_t marksRead = 0;
    for (const auto& w : words)
        for (const char32_t c : text::codePoints(w.text))
            if (thai::isMarkAbove(c) || c == 0x0E33) ++marksRead;
    // (The line's area may reach up to the marks of the line above: those stand far over the tops.)
    const auto nearTheTops = [&](const PixelRect& m) { return m.bottom() >= above.topLine - 0.7 * h; };
    const bool markUnread = static_cast<std::size_t>(std::count_if(above.marks.begin(), above.marks.end(), nearTheTops)) > marksRead;
    // The marks' pieces that a mark read stands for: the one under its box, and the one over
    // the letter it follows.
    std::vector<std::size_t> claimed;
    for (const auto& w : words) {
        const RecognizedSymbol* prior = nullptr;
        for (const auto& s : w.symbols) {
            const auto cps = text::codePoints(s.text);
            if (std::any_of(cps.begin(), cps.end(), [](char32_t c) { return thai::isMarkAbove(c) || c == 0x0E33; })) {
                if (const auto under = pieceUnder(s.box, true)) claimed.push_back(*under);
                for (const RecognizedSymbol* letter : {&s, prior})
                    if (const auto over = letter ? vowelOver.find(letter) : vowelOver.end(); over != vowelOver.end())
                        claimed.push_back(over->second);
            }
            prior = &s;
        }
    }
    // A consonant read bare, no mark after it, under a vowel-wide mark of its own that no mark
    // read stands for: mai han-akat where its ink is the hook (a loopless face's, a level stroke
    // headed at its left), sara i where it is a thin level bar, too low for a head or a stroke up
    // its end (a light face's small type).
    const auto vowelOverBare = [&](const RecognizedWord& w, const RecognizedSymbol& s) -> std::optional<char32_t> {
        const auto cps = text::codePoints(s.text);
        if (!markUnread || cps.size() != 1 || !thai::isConsonant(cps[0])) return std::nullopt;
        const auto next = static_cast<std::size_t>(&s - w.symbols.data()) + 1;
        if (next < w.symbols.size()) {
            const auto after = text::codePoints(w.symbols[next].text);
            if (!after.empty() && (thai::isMarkAbove(after[0]) || thai::isMarkBelow(after[0]) || after[0] == 0x0E33))
                return std::nullopt;
        }
        const auto placed = vowelOver.find(&s);
        if (placed == vowelOver.end() || std::find(claimed.begin(), claimed.end(), placed->second) != claimed.end())
            return std::nullopt;
        const std::size_t k = placed->second;
        const PixelRect& mark = boxes[k];
        // A vowel sits on its letter's top, a tone stacked over it stands higher.
        if (mark.bottom() < above.topLine - 0.25 * h || mark.width < 1.6 * mark.height) return std::nullopt;
        if (mark.height < 5) return mark.height >= 2 && mark.width >= 4 * mark.height ? std::optional<char32_t>(0x0E34) : std::nullopt;
        if (endsRisingAtTheRight(pieces[k], mark) || headUpAtTheLeft(pieces[k], mark)) return char32_t{0x0E31};
        return std::nullopt;
    };
    for (auto& w : words) {
        bool changed = false;
        char32_t before = 0;  // the last character of the symbol before
        const RecognizedSymbol* previous = nullptr;
        for (auto& s : w.symbols) {
            auto cps = text::codePoints(s.text);
            if (cps.empty()) continue;
            const char32_t last = std::exchange(before, cps.back());
            const RecognizedSymbol* prior = std::exchange(previous, &s);
            if (swappedFrom && !swapped(s)) continue;
            // Mai tri read as the one mark over a consonant: its ink is a tone's, narrow and
            // about as tall as wide, where mai han-akat's hook lies flat, twice as wide. Ink drawn
            // alike over another letter is another tone, which the line reads there.
            const std::size_t tri = cps.size() - 1;
            if (cps[tri] == 0x0E4A && thai::isConsonant(tri > 0 ? cps[tri - 1] : last)) {
                auto mark = pieceUnder(s.box, true);
                const auto placed = vowelOver.find(&s);
                if (placed != vowelOver.end() && mark && placed->second != *mark) continue;
                if (!mark && placed != vowelOver.end()) mark = placed->second;
                if (!mark || boxes[*mark].width < 1.6 * boxes[*mark].height || !endsRisingAtTheRight(pieces[*mark], boxes[*mark]))
                    continue;
                const PixelRect& ink = boxes[*mark];
                if (std::any_of(above.marks.begin(), above.marks.end(),
                                [&](const PixelRect& m) { return m != ink && ThaiDoubtedTones::drawnAlike(window, ink, m); }))
                    continue;
                cps[tri] = 0x0E31;
            } else if (isArcVowel(cps[0])) {
                auto vowel = pieceUnder(s.box, true);
                const auto placed = vowelOver.find(&s);
                if (!vowel && placed != vowelOver.end()) vowel = placed->second;
                if (vowel && cps[0] == 0x0E34 && strokeUpTheRight(pieces[*vowel], boxes[*vowel])) {
                    cps[0] = 0x0E35;
                    s.text = text::fromCodePoints(cps);
                    s.alternative.clear(), s.alternativeShare = 0;
                    changed = true;
                    continue;
                }
                if (!vowel || !(endsRisingAtTheRight(pieces[*vowel], boxes[*vowel]) || headUpAtTheLeft(pieces[*vowel], boxes[*vowel])))
                    continue;
                // At a caption's size sara ue's circle and sara ii's stroke close no bowl and
                // rise at the right as the hook does; sara i and sara uee end low there. From
                // seven rows on, a head closed at the left is the looped face's hook.
                const bool overItsLetter = placed == vowelOver.end() || placed->second == *vowel;
                const bool loopedHook =
                    boxes[*vowel].height >= 7 && overItsLetter && loopOnlyAtTheLeft(pieces[*vowel], boxes[*vowel]);
                if (boxes[*vowel].height < 8 && (cps[0] == 0x0E35 || cps[0] == 0x0E36) && !loopedHook) continue;
                cps[0] = 0x0E31;
            } else if (cps.size() == 1 && (cps[0] == 0x0E31 || cps[0] == 0x0E4B) && prior && tallStem(last)) {
                // Mai han-akat (or mai chattawa) read where no vowel's ink (no mark's, for the
                // tone) stands over the tall stem's letter of its own, and the letter's piece
                // carries a level bar: sara i run into the stem.
                const auto placed = letterPiece.find(prior);
                const auto letter = placed != letterPiece.end() ? std::optional<std::size_t>(placed->second) : pieceUnder(prior->box, false);
                if (!letter || middle == 0) continue;
                const PixelRect& ink = boxes[*letter];
                const double markWidth = cps[0] == 0x0E31 ? 0.5 * h : 0;
                if (std::any_of(above.marks.begin(), above.marks.end(), [&](const PixelRect& m) {
                        return m.width >= markWidth && m.centerX() >= ink.x && m.centerX() < ink.right();
                    }) ||
                    !levelBarOnTallStem(pieces[*letter], ink))
                    continue;
                cps[0] = 0x0E34;
            } else if (swappedFrom) {
                continue;
            } else if (const auto vowel = vowelOverBare(w, s)) {
                cps.push_back(*vowel);
            } else if (const auto pair = cps.size() == 1 ? shortStem(cps[0]) : std::nullopt) {
                // A tall stem rises a fifth of the letters' height at least. (A tall one read
                // is kept: its tail may be cut off the piece found.)
                const auto letter = pieceUnder(s.box, false);
                if (!letter || middle == 0 || rightStemRise(pieces[*letter], boxes[*letter], above.topLine) < 0.2 * h) continue;
                cps[0] = kTallStems[*pair];
            } else if (const auto tall = cps.size() == 1 ? tallStem(cps[0]) : std::nullopt) {
                // A tall stem read where the letter's own piece (told by its place in the line)
                // ends its stem level with the tops, no scrap of it standing just above, is short.
                const auto placed = letterPiece.find(&s);
                if (placed == letterPiece.end() || middle == 0) continue;
                const PixelRect& letter = boxes[placed->second];
                if (!thaiTop || rightStemRise(pieces[placed->second], letter, *thaiTop) >= 0.1 * h) continue;
                const int stem = std::max(2, letter.width / 4);
                const int reach = std::max(1, static_cast<int>(std::lround(0.06 * h)));
                const PixelRect justAbove{letter.right() - stem, letter.y - reach, stem, reach};
                if (std::any_of(boxes.begin(), boxes.end(), [&](const PixelRect& b) {
                        return b != letter && b.bottom() >= justAbove.y && b.y < letter.y && b.x < justAbove.right() &&
                               b.right() > justAbove.x;
                    }))
                    continue;
                cps[0] = kShortStems[*tall];
            } else {
                continue;
            }
            s.text = text::fromCodePoints(cps);
            s.alternative.clear(), s.alternativeShare = 0;
            changed = true;
        }
        if (changed) w.rejoinText();
    }
}

std::vector<std::uint8_t> ThaiGlyphShapes::loopCells(const std::vector<std::pair<int, int>>& piece, const PixelRect& box) {
    const auto at = [&](int x, int y) { return static_cast<std::size_t>((y - box.y) * box.width + (x - box.x)); };
    std::vector<std::uint8_t> cell(static_cast<std::size_t>(box.area()), 0);
    for (const auto& [x, y] : piece) cell[at(x, y)] = 1;
    std::vector<std::pair<int, int>> open;
    for (int y = box.y; y < box.bottom(); ++y)
        for (int x = box.x; x < box.right(); ++x)
            if ((x == box.x || y == box.y || x == box.right() - 1 || y == box.bottom() - 1) && cell[at(x, y)] == 0)
                cell[at(x, y)] = 2, open.emplace_back(x, y);
    for (std::size_t k = 0; k < open.size(); ++k) {
        const auto [x, y] = open[k];
        for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
            const int nx = x + dx, ny = y + dy;
            if (nx < box.x || ny < box.y || nx >= box.right() || ny >= box.bottom() || cell[at(nx, ny)] != 0) continue;
            cell[at(nx, ny)] = 2, open.emplace_back(nx, ny);
        }
    }
    return cell;
}

} // namespace kelvora
