#include "vision/text/ThaiDroppedVowels.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "support/Text.h"
#include "vision/text/InkWindow.h"
#include "vision/text/ThaiGlyphShapes.h"
#include "vision/text/ThaiLetters.h"

namespace kelvora {
namespace {

constexpr char32_t kSaraEStroke = 0x0E40, kSaraAeStrokes = 0x0E41, kMaiMuanStroke = 0x0E43, kMaiMalaiStroke = 0x0E44;

// Whether `c` stands on the line as one thin stroke (sara ae as two), in the Thai and Latin
// letters and figures a Thai line sets.
bool thinOnTheLine(char32_t c) {
    if (c == kSaraEStroke || c == kSaraAeStrokes || c == kMaiMuanStroke || c == kMaiMalaiStroke) return true;
    if (c == 0x0E32 || c == 0x0E33 || c == 0x0E45) return true;  // sara aa, sara am's, lakkhangyao
    return c < 0x80 && std::string("1lIij!|()[]").find(static_cast<char>(c)) != std::string::npos;
}

// One letter of the reading standing on the line: its word, its symbol, whether thin.
struct ReadLetter {
    RecognizedWord* word;
    std::size_t symbol;
    bool thin;
};

} // namespace

void ThaiDroppedVowels::restore(std::vector<RecognizedWord>& label, Pix* gray, const MarkedScriptWords::Dictionary& isWord) {
    if (!isWord || !gray || pixGetDepth(gray) != 8 || label.empty()) return;
    const InkWindow window(gray, ThaiGlyphShapes::lineArea(label));
    if (window.empty()) return;
    std::vector<PixelRect> boxes;
    for (const auto& points : window.marks()) boxes.push_back(boxOfPoints(points));
    const auto above = ThaiGlyphShapes::marksAbove(boxes);
    const double h = above.letterHeight;
    const auto middle = ThaiGlyphShapes::lettersMiddle(boxes, h);
    if (h < 8 || !middle) return;
    PixelRect span;
    for (const auto& w : label) span = span.united(w.box);
    std::vector<PixelRect> pieces;  // on the line, left to right
    for (const auto& b : boxes)
        if (b.height >= 0.6 * h && b.y < *middle && b.bottom() > *middle && b.centerX() >= span.x && b.centerX() < span.right())
            pieces.push_back(b);
    std::sort(pieces.begin(), pieces.end(), [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; });
    std::vector<RecognizedWord*> leftToRight;
    for (auto& w : label) leftToRight.push_back(&w);
    std::stable_sort(leftToRight.begin(), leftToRight.end(),
                     [](const RecognizedWord* a, const RecognizedWord* b) { return a->box.x < b->box.x; });
    std::vector<ReadLetter> read;
    for (auto* w : leftToRight)
        for (std::size_t s = 0; s < w->symbols.size(); ++s)
            for (const char32_t c : text::codePoints(w->symbols[s].text))
                for (int n = ThaiGlyphShapes::lettersOnTheLine(text::fromCodePoints(std::u32string(1, c))); n > 0; --n)
                    read.push_back({w, s, thinOnTheLine(c)});
    // Counted from the symbols, not the words' texts: the pieces are matched to these.
    if (pieces.size() != read.size() + 1) return;
    // A piece under two fifths of the letters' height wide is a thin stroke.
    const auto thinPiece = [&](const PixelRect& b) { return 5 * b.width <= 2 * h; };
    // The places where one thin piece more makes the reading's pattern the ink's.
    std::vector<std::size_t> places;
    for (std::size_t p = 0; p <= read.size(); ++p) {
        if (!thinPiece(pieces[p])) continue;
        bool same = true;
        for (std::size_t k = 0; k < read.size() && same; ++k) same = read[k].thin == thinPiece(pieces[k < p ? k : k + 1]);
        if (same) places.push_back(p);
    }
    const auto before = MarkedScriptWords::dictionaryFit(label, isWord).first;
    std::vector<RecognizedWord> best;
    std::size_t bestOutside = before;
    bool tied = false;
    for (const std::size_t p : places) {
        // Before a symbol's first letter alone: the vowel is a symbol of its own.
        if (p == read.size() || (p > 0 && read[p - 1].word == read[p].word && read[p - 1].symbol == read[p].symbol)) continue;
        const auto cps = text::codePoints(read[p].word->symbols[read[p].symbol].text);
        if (cps.empty() || !thai::isConsonant(cps[0])) continue;
        const PixelRect& stroke = pieces[p];
        // Sara ai's stroke rises well over the letters' tops; sara e's stands with them.
        const bool rises = stroke.y < above.topLine - 0.25 * h;
        const std::vector<char32_t> vowels =
            rises ? std::vector<char32_t>{kMaiMalaiStroke, kMaiMuanStroke} : std::vector<char32_t>{kSaraEStroke};
        const std::size_t word = static_cast<std::size_t>(read[p].word - label.data());
        for (const char32_t vowel : vowels) {
            auto changed = label;
            auto& w = changed[word];
            w.symbols.insert(w.symbols.begin() + static_cast<std::ptrdiff_t>(read[p].symbol),
                             RecognizedSymbol(text::fromCodePoints(std::u32string(1, vowel)), stroke, w.confidence));
            w.rejoinText();
            w.box = w.box.united(stroke);
            const auto outside = MarkedScriptWords::dictionaryFit(changed, isWord).first;
            if (outside >= before) continue;
            if (!best.empty() && outside == bestOutside) tied = true;
            if (best.empty() || outside < bestOutside) best = std::move(changed), bestOutside = outside, tied = false;
        }
    }
    if (!best.empty() && !tied) label = std::move(best);
}

} // namespace kelvora
