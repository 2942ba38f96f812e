/*
 * Finds in the ink the sign that opens a short figure, tells when a reading turned that figure
 * into letters, and puts the sign back before digits read alone. No state is kept between calls;
 * an empty sign from `openingSign` makes `join` refuse.
 */
#include "vision/text/LoneSignedFigures.h"

#include <algorithm>

#include "vision/text/DigitRuns.h"
#include "vision/text/PlusSignInk.h"

namespace kelvora {

std::string LoneSignedFigures::openingSign(Pix* gray, const std::vector<PixelRect>& glyphs) {
    if (!gray || glyphs.size() < 2) return {};
    if (PlusSignInk::opensWithPlus(gray, glyphs)) return "+";
    PixelRect rest;
    for (std::size_t k = 1; k < glyphs.size(); ++k) rest = rest.united(glyphs[k]);
    const PixelRect& mark = glyphs.front();
    // The first mark may overlap the rest by one pixel column at most: with `rest.x` at 20, a
    // right edge of 21 passes and 22 does not.
    if (mark.right() > rest.x + 1) return {};
    // The bar's own ink, one piece: the region finder's box stands a pixel or so round it.
    const auto bar = DigitRuns::cells(gray, {mark.x - 1, mark.y - 1, mark.width + 2, mark.height + 2});
    if (bar.size() != 1) return {};
    return DigitRuns::minusSignOf(bar.front(), rest, 0.25);
}

bool LoneSignedFigures::figureReadAsLetters(const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs) {
    if (words.empty() || glyphs.size() < 2 || glyphs.size() > 4 ||
        std::any_of(words.begin(), words.end(), [](const RecognizedWord& w) { return DigitRuns::hasDigit(w.text); }))
        return false;
    // The sign's own mark is skipped; a later one 20 px tall passes up to 15 px wide.
    return std::all_of(glyphs.begin() + 1, glyphs.end(), [](const PixelRect& g) { return g.width <= 0.75 * g.height; });
}

bool LoneSignedFigures::join(std::vector<RecognizedWord>& figure, const std::string& sign, const PixelRect& mark) {
    if (sign.empty() || figure.size() != 1 || figure[0].symbols.empty() || figure[0].confidence < 0.6f ||
        !std::all_of(figure[0].symbols.begin(), figure[0].symbols.end(),
                     [](const RecognizedSymbol& s) { return DigitRuns::isDigit(s.text); }))
        return false;
    auto& word = figure[0];
    // The sign has no reading of its own, so it takes the word's confidence.
    word.symbols.insert(word.symbols.begin(), RecognizedSymbol(sign, mark, word.confidence));
    word.fitToSymbols();
    return true;
}

}  // namespace kelvora
