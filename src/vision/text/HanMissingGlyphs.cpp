#include "vision/text/HanMissingGlyphs.h"

#include <algorithm>
#include <string>
#include <utility>

#include "vision/text/HanDictionaryGlyphs.h"
#include "vision/text/HanSurplusGlyphs.h"

namespace kelvora {
namespace {

using Place = HanSurplusGlyphs::Place;

// Where a glyph coming in before the symbol at `at` of `places` goes (after the last one where
// `at` is past them).
Place placeAt(const std::vector<Place>& places, std::size_t at) {
    return at < places.size() ? places[at] : Place{places.back().word, places.back().symbol + 1};
}

// The line with `glyph` over `ink` coming in at `placeAt(places, at)`.
std::vector<RecognizedWord> withGlyph(const std::vector<RecognizedWord>& words, const std::vector<Place>& places,
                                      std::size_t at, const std::string& glyph, const PixelRect& ink) {
    auto with = words;
    const Place p = placeAt(places, at);
    auto& word = with[p.word];
    word.symbols.insert(word.symbols.begin() + static_cast<std::ptrdiff_t>(p.symbol), RecognizedSymbol(glyph, ink, 0));
    return with;
}

// The ink of `glyphs` inside `cell`'s columns (a mark run across two cells counts in both).
PixelRect inkWithin(const std::vector<PixelRect>& glyphs, const PixelRect& cell) {
    PixelRect ink;
    for (const auto& g : glyphs) {
        const int from = std::max(g.x, cell.x), to = std::min(g.right(), cell.right());
        if (to > from) ink = ink.united({from, g.y, to - from, g.height});
    }
    return ink;
}

} // namespace

bool HanMissingGlyphs::restore(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs,
                               const std::function<std::vector<RecognizedWord>(const PixelRect&)>& readCell,
                               const std::function<std::vector<RecognizedWord>(const PixelRect&)>& readCellOtherwise) {
    const auto han = HanSurplusGlyphs::hanPlaces(words);
    if (!han) return false;
    const std::vector<Place>& places = *han;
    const std::size_t count = HanSurplusGlyphs::cellCount(glyphs);
    if (count < 2 || places.empty() || places.size() + 1 != count) return false;
    const auto inks = HanSurplusGlyphs::cellInks(glyphs, count);
    // A cell of a bracket's or a mark's ink, or of a part of a narrow glyph, holds no glyph the
    // line skipped: only a cell whose ink is half an em across and tall at least is worth reading.
    std::vector<PixelRect> cellInk;
    int em = 0;
    for (const auto& ink : inks) cellInk.push_back(inkWithin(glyphs, ink)), em = std::max(em, cellInk.back().height);
    const auto whole = [&](std::size_t c) { return 2 * cellInk[c].width >= em && 2 * cellInk[c].height >= em; };
    auto alone = HanSurplusGlyphs::readCellsAlone(inks, readCell);
    // A glyph the line's model cannot read at all is the likeliest one it left out.
    if (readCellOtherwise)
        for (std::size_t c = 0; c < count; ++c)
            if (alone[c].empty() && whole(c)) alone[c] = HanSurplusGlyphs::readCellsAlone({inks[c]}, readCellOtherwise)[0];
    // Of the cells whose glyph coming in leaves the line agreeing with the most other cells, the
    // one that leaves the most of it in the dictionary's words (a cell may read alone as a
    // look-alike).
    using Score = std::pair<std::size_t, std::size_t>;
    std::size_t best = 0;
    Score bestScore{0, 0}, runnerUp{0, 0};
    for (std::size_t d = 0; d < count; ++d) {
        // A glyph read alone as its neighbour's is that glyph's ink across two cells.
        const auto sameAsLine = [&](std::size_t at) {
            return at < places.size() && words[places[at].word].symbols[places[at].symbol].text == alone[d];
        };
        if (alone[d].empty() || !whole(d) || sameAsLine(d) || (d > 0 && sameAsLine(d - 1))) continue;
        Score score{0, HanDictionaryGlyphs::glyphsInWords(withGlyph(words, places, d, alone[d], inks[d]))};
        const auto agrees = [&](std::size_t c) {
            const Place& p = places[c < d ? c : c - 1];
            return !alone[c].empty() && words[p.word].symbols[p.symbol].text == alone[c];
        };
        // The glyphs on either side of the gap read alone as the line read them: the cell is
        // the one the line skipped, not one it read as a look-alike.
        if ((d > 0 && !agrees(d - 1)) || (d + 1 < count && !agrees(d + 1))) continue;
        for (std::size_t c = 0; c < count; ++c) score.first += c != d && agrees(c);
        if (score > bestScore) runnerUp = bestScore, best = d, bestScore = score;
        else runnerUp = std::max(runnerUp, score);
    }
    // Cells read alone that mostly disagree with the line tell of cells laid wrong, not of a
    // glyph left out.
    if (bestScore.first + 2 < count || bestScore.first == 0 || bestScore == runnerUp) return false;
    float confidence = 1;
    for (const auto& w : words) confidence = std::min(confidence, w.confidence);
    words = withGlyph(words, places, best, alone[best], inks[best]);
    const Place p = placeAt(places, best);
    auto& word = words[p.word];
    word.symbols[p.symbol].confidence = confidence;
    word.fitToSymbols();
    return true;
}

} // namespace kelvora
