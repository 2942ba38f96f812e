#include "vision/text/DegreeFigures.h"

#include <algorithm>

#include "vision/text/DigitRuns.h"

namespace kelvora {

std::vector<RecognizedWord> DegreeFigures::read(const TextRegion& region, Pix* gray, const Reader& readAlone) {
    if (!gray || region.glyphs.empty() || region.glyphs.size() > 4 || region.glyphHeight < 8 ||
        region.box.width > 3 * region.box.height)
        return {};
    // The detector may join the ring to the figure in one mark: the cells of the ink tell them.
    const auto ink = DigitRuns::cells(gray, region.box);
    if (ink.size() < 2 || ink.size() > 4) return {};
    const DigitRuns::Cell &ring = ink.back(), &digit = ink[ink.size() - 2];
    if (!DigitRuns::isDegreeRing(ring, digit.box, false) || ring.box.bottom() > digit.box.y + 0.6 * digit.box.height) return {};
    TextRegion figures;
    for (std::size_t k = 0; k + 1 < ink.size(); ++k) {
        if (ink[k].box.height < 0.8 * digit.box.height || ink[k].box.height > 1.25 * digit.box.height) return {};
        figures.glyphs.push_back(ink[k].box);
        figures.box = figures.box.united(ink[k].box);
    }
    figures.glyphHeight = digit.box.height;
    auto words = readAlone(figures);
    if (words.size() != 1 || words[0].symbols.empty() || words[0].symbols.size() > 3 || words[0].confidence < 0.6f) return {};
    if (!std::all_of(words[0].symbols.begin(), words[0].symbols.end(), [](const RecognizedSymbol& s) { return DigitRuns::isDigit(s.text); }))
        return {};
    words[0].symbols.push_back({"\u00B0", ring.box, words[0].confidence});
    words[0].fitToSymbols();
    words[0].inkLeft = words[0].inkRight = 0;
    return words;
}

} // namespace kelvora
