/*
 * Decides whether a lone digit is really a lam-alif by voting over repeated readings at shrinking
 * sizes, with a separate ink test for marks that may be one.
 */
#include "vision/text/ArabicLoneLamAlif.h"

#include <cstddef>
#include <iterator>
#include <string>

#include "support/Text.h"
#include "vision/text/DigitRuns.h"

namespace kelvora {

std::optional<RecognizedWord> ArabicLoneLamAlif::readAsFigure(const std::vector<RecognizedWord>& read,
                                                             const Reader& readBarred) {
    if (!isLoneFigure(read)) return std::nullopt;
    const double sizes[] = {1.0, 0.8, 0.6, 0.5};
    int lams = 0;
    // Sizes are read while two of them may still give a lam.
    for (std::size_t k = 0; k < std::size(sizes) && lams + static_cast<int>(std::size(sizes) - k) >= 2; ++k) {
        const auto words = readBarred(sizes[k]);
        if (words.size() != 1 || words[0].confidence < 0.5f) continue;
        const auto cps = text::codePoints(words[0].text);
        // The count rises only for a reading that passed every earlier test.
        if (cps.empty() || cps.front() != U'\u0644' || ++lams < 2) continue;
        // The box and confidence stay those of the digit's reading.
        RecognizedWord lamAlif = read[0];
        lamAlif.text = "\u0644\u0627";
        lamAlif.symbols = {RecognizedSymbol{lamAlif.text, lamAlif.box, lamAlif.confidence}};
        return lamAlif;
    }
    return std::nullopt;
}

bool ArabicLoneLamAlif::isLoneFigure(const std::vector<RecognizedWord>& read) {
    return read.size() == 1 && DigitRuns::isDigit(read[0].text);
}

bool ArabicLoneLamAlif::inkMayBeLigature(Pix* gray, const PixelRect& box) {
    for (const double share : DigitRuns::kInkShares) {
        const auto cells = DigitRuns::cells(gray, box, share);
        // No cells at all also gives true, so faint ink is not ruled out.
        if (cells.size() != 1 || !cells.front().holes.empty()) return true;
    }
    return false;
}

} // namespace kelvora
