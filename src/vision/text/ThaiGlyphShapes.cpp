#include "vision/text/ThaiGlyphShapes.h"

#include <leptonica/allheaders.h>
#include <unicode/uchar.h>

#include <algorithm>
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

// The height, in letter heights, from which a vowel over the line may hold a tone mark drawn into it.
constexpr double kFusedVowelHeight = 0.33;
// How far, in letter heights, a vowel drawn into a tone mark may fall short of another's reach.
constexpr double kReachSlack = 0.07;
// The share of a vowel's height from which a narrow stroke over it is a tone mark drawn into it.
constexpr double kRisingStroke = 0.2;
// A space between phrases, in glyph heights: the letters of a word stand under a quarter apart.
constexpr double kPhraseSpace = 0.3;

bool isThai(const std::string& s) {
    const auto cps = text::codePoints(s);
    return !cps.empty() && ScriptText::scriptOf(cps.front()) == USCRIPT_THAI && ScriptText::scriptOf(cps.back()) == USCRIPT_THAI;
}

bool isUpperVowel(const std::string& s) {
    return s == "\u0E31" || s == "\u0E34" || s == "\u0E35" || s == "\u0E36" || s == "\u0E37";
}

bool isToneMark(const std::string& s) {
    return s == "\u0E48" || s == "\u0E49" || s == "\u0E4A" || s == "\u0E4B" || s == "\u0E4C";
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

// Sara i and ii: a tone mark drawn into them rises as a stroke from their right end.
bool isArcVowel(const std::string& s) { return s == "\u0E34" || s == "\u0E35"; }

// How many of the top rows of `piece` (a piece of ink in `gray`) hold only a narrow stroke, under
// a third of the piece's width: a tone mark drawn into the vowel under it rises so; a vowel
// alone starts about as wide as it is.
int narrowTopRows(Pix* gray, const PixelRect& piece) {
    const int side = std::max(2, piece.height);
    for (const auto& mark : ArabicIndicDigits::marks(gray, {piece.x - side, piece.y - side, piece.width + 2 * side, piece.height + 2 * side})) {
        if (std::find(mark.pieces.begin(), mark.pieces.end(), piece) == mark.pieces.end()) continue;
        int rows = 0;
        for (int y = piece.y; y < piece.bottom(); ++y, ++rows) {
            int left = piece.right(), right = piece.x - 1;
            for (int x = piece.x; x < piece.right(); ++x)
                if (mark.ink[static_cast<std::size_t>((y - mark.box.y) * mark.box.width + x - mark.box.x)])
                    left = std::min(left, x), right = std::max(right, x);
            if (right >= left && 3 * (right - left + 1) >= piece.width) break;
        }
        return rows;
    }
    return 0;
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

void ThaiGlyphShapes::restoreToneMarks(std::vector<RecognizedWord>& label, Pix* gray,
                                       const MarkedScriptWords::Dictionary& isWord) {
    if (!gray || pixGetDepth(gray) != 8 || label.empty()) return;
    PixelRect box;
    for (const auto& w : label) box = box.united(w.box);
    const int up = box.height / 2, side = std::max(4, box.height / 4);
    const MarksAbove above = marksAbove(piecesIn(gray, {box.x - side, box.y - up, box.width + 2 * side, box.height + up + 3}));
    if (above.marks.empty()) return;
    const double h = above.letterHeight;
    auto reach = [&](const PixelRect& p) { return (above.topLine - p.y) / h; };
    // The mark above the line nearest under a symbol's middle.
    auto markUnder = [&](const RecognizedSymbol& s) -> std::optional<PixelRect> {
        std::optional<PixelRect> best;
        for (const auto& m : above.marks)
            if (std::abs(m.centerX() - s.box.centerX()) < 0.8 * h &&
                (!best || std::abs(m.centerX() - s.box.centerX()) < std::abs(best->centerX() - s.box.centerX())))
                best = m;
        return best;
    };
    // How high the label's tone marks reach: over bare letters, or drawn into a vowel and read.
    std::optional<double> toneReach;
    for (const auto& w : label)
        for (std::size_t s = 1; s < w.symbols.size(); ++s)
            if (isToneMark(w.symbols[s].text) && w.symbols[s].text != "\u0E4C")
                for (const auto& m : above.marks)
                    if (std::abs(m.centerX() - w.symbols[s].box.centerX()) < 0.8 * h) toneReach = std::max(toneReach.value_or(0), reach(m));
    // Vowels with a tone mark over them in the ink and none in the reading, surest first: a
    // mark of its own, then the vowels reaching highest.
    struct Place {
        std::size_t word, symbol;
        std::optional<PixelRect> tone;
        double reach;
        bool onlyByHeight;  // told by the vowel's height alone: kept only where the dictionary gains
        bool stroke;        // a stroke rises from it: sara i with a tone mark drawn in also reads as sara ii
    };
    std::vector<Place> places;
    for (std::size_t w = 0; w < label.size(); ++w)
        for (std::size_t s = 0; s < label[w].symbols.size(); ++s) {
            const auto& symbols = label[w].symbols;
            if (!isUpperVowel(symbols[s].text) || (s + 1 < symbols.size() && isToneMark(symbols[s + 1].text))) continue;
            const auto vowel = markUnder(symbols[s]);
            if (!vowel) continue;
            // A mark of its own stacked on the vowel, or, where a renderer draws the two into
            // one, a vowel reaching as high as the tone marks.
            std::optional<PixelRect> tone;
            for (const auto& [lower, upper] : above.stacked)
                if (lower == *vowel) tone = upper;
            const bool fused = !tone && toneReach && reach(*vowel) >= *toneReach - kReachSlack;
            // With no tone mark read to measure by, a vowel drawn into one with a tone mark
            // stands taller than a vowel alone (a third of the letter height or more, against
            // under 0.3), but vowels differ in height, so that alone never settles it.
            const bool tall = !tone && !fused && vowel->height >= kFusedVowelHeight * h;
            // A tall vowel whose top is a stroke rising alone holds a tone mark drawn into it.
            const int narrowRows = !tall || !isArcVowel(symbols[s].text) ? 0 : narrowTopRows(gray, *vowel);
            const bool stroke = narrowRows >= 2 && narrowRows >= kRisingStroke * vowel->height;
            if (tone || fused || tall)
                places.push_back({w, s, tone, tone ? 1.0 + reach(*tone) : reach(*vowel), !stroke && tall, stroke});
        }
    std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.reach > b.reach; });
    // Puts a mark after the vowel of place k where the dictionary does not lose by it (and,
    // `mustGain`, gains); whether the dictionary gained or tied.
    enum class Fit { gains, ties, loses };
    auto tryMark = [&](std::size_t k, bool mustGain) {
        const std::size_t w = places[k].word, s = places[k].symbol;
        const std::optional<PixelRect> tone = places[k].tone;
        auto& symbols = label[w].symbols;
        // Mai ek is a short upright stroke, the other tone marks are wider; drawn into the vowel,
        // the mark is the one the vowel most often carries (mai ek over i, ii, ue, uee; mai tho
        // over mai han-akat).
        const std::string byShape = tone ? (tone->width <= 0.6 * tone->height ? "\u0E48" : "\u0E49")
                                         : (symbols[s].text == "\u0E31" ? "\u0E49" : "\u0E48");
        const auto before = MarkedScriptWords::dictionaryFit(label, isWord);
        symbols.insert(symbols.begin() + static_cast<std::ptrdiff_t>(s) + 1,
                       RecognizedSymbol{byShape, tone.value_or(symbols[s].box), symbols[s].confidence});
        const std::string read = symbols[s].text;
        std::string best = byShape, bestVowel = read;
        label[w].rejoinText();
        auto bestFit = MarkedScriptWords::dictionaryFit(label, isWord);
        std::vector<std::string> vowels{read};
        if (places[k].stroke && read == "\u0E35") vowels.push_back("\u0E34");
        for (const std::string& vowel : vowels)
            for (const char* candidate : {"\u0E48", "\u0E49", "\u0E4A", "\u0E4B"}) {
                symbols[s].text = vowel;
                symbols[s + 1].text = candidate;
                label[w].rejoinText();
                if (const auto fit = MarkedScriptWords::dictionaryFit(label, isWord); fit < bestFit)
                    best = candidate, bestVowel = vowel, bestFit = fit;
            }
        symbols[s].text = read;
        const Fit fit = bestFit < before ? Fit::gains : before < bestFit ? Fit::loses : Fit::ties;
        if (fit == Fit::loses || (mustGain && fit == Fit::ties)) {
            symbols.erase(symbols.begin() + static_cast<std::ptrdiff_t>(s) + 1);
        } else {
            symbols[s].text = bestVowel;
            symbols[s + 1].text = best;
            // Insertions move the later symbols of their word one on.
            for (std::size_t j = 0; j < places.size(); ++j)
                if (j != k && places[j].word == w && places[j].symbol > s) ++places[j].symbol;
        }
        label[w].rejoinText();
        return fit;
    };
    // A vowel told by height whose mark the dictionary confirms shows how high the label's
    // vowels drawn into a tone mark reach: another as high carries one where the dictionary
    // merely ties ("ที่นั่ง", where "ที" is a word too).
    std::optional<double> confirmedReach;
    std::vector<std::size_t> tied;
    for (std::size_t k = 0; k < places.size(); ++k) {
        const Fit fit = tryMark(k, places[k].onlyByHeight);
        if (places[k].onlyByHeight && fit == Fit::gains) confirmedReach = std::max(confirmedReach.value_or(0), places[k].reach);
        if (places[k].onlyByHeight && fit == Fit::ties) tied.push_back(k);
    }
    for (const std::size_t k : tied)
        if (confirmedReach && places[k].reach >= *confirmedReach - kReachSlack) tryMark(k, false);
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
