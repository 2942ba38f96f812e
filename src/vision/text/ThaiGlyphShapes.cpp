#include "vision/text/ThaiGlyphShapes.h"

#include <leptonica/allheaders.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>

#include "support/Text.h"
#include "vision/text/ArabicIndicDigits.h"
#include "vision/text/InkGaps.h"
#include "vision/text/LabelSplitter.h"
#include "vision/text/ScriptText.h"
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
    for (std::size_t k = 1; k < order.size(); ++k) {
        RecognizedWord &a = *order[k - 1], &b = *order[k];
        // A number beside Thai stands a phrase space off it too ("ที่นั่ง 14C", "399 บาท").
        const bool thai = isThai(a.text) && isThai(b.text);
        const auto digit = [](char c) { return c >= '0' && c <= '9'; };
        const bool number = (isThai(a.text) && !b.text.empty() && digit(b.text.front())) ||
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
    const int margin = std::max(1, height / 12);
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
    std::vector<int> middles;
    for (const auto& g : full)
        if (g.height >= 0.8 * h && g.height <= 1.25 * h) middles.push_back(g.centerY());
    if (h < 8 || middles.empty()) return 0;
    const double middle = upperMedian(middles);
    int pieces = 0;
    for (const auto& g : glyphs)
        if (g.height >= 0.6 * h && g.y < middle && g.bottom() > middle && g.centerX() >= span.x && g.centerX() < span.right())
            ++pieces;
    return pieces;
}

bool ThaiGlyphShapes::inkHoldsEveryLetter(const std::vector<RecognizedWord>& words, Pix* gray) {
    if (!gray || pixGetDepth(gray) != 8) return false;
    PixelRect span;
    for (const auto& w : words) span = span.united(w.box);
    const int letters = lettersOnTheLine(words);
    if (letters == 0 || span.empty()) return false;
    // The marks above and below the letters are taken in, so that none is cut into a piece of
    // its own at the area's edge.
    const int up = span.height / 2, side = std::max(4, span.height / 4);
    return piecesOnTheLine(piecesIn(gray, {span.x - side, span.y - up, span.width + 2 * side, span.height + 2 * up + 3}), span) >=
           letters;
}

} // namespace kelvora
