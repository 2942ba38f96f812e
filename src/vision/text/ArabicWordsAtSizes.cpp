/*
 * Decides whether a doubted Latin reading deserves further tries, and runs those tries through the
 * caller's reader, one glyph height after another, until a reading keeps enough Arabic letters.
 */
#include "vision/text/ArabicWordsAtSizes.h"

#include <algorithm>

#include "support/Text.h"
#include "vision/text/ArabicWords.h"

namespace kelvora {

bool ArabicWordsAtSizes::worthOtherSizes(const RecognizedWord& doubted) {
    const auto cps = text::codePoints(doubted.text);
    return std::any_of(cps.begin(), cps.end(), [](char32_t c) { return c >= U'a' && c <= U'z'; });
}

std::optional<std::vector<RecognizedWord>> ArabicWordsAtSizes::atOtherSizes(const std::vector<RecognizedWord>& own,
                                                                            const std::vector<double>& heights, const Reader& read) {
    const std::size_t seen = ArabicWords::arabicLetters(own);
    for (const double height : heights) {
        auto words = read(height);
        // The floor of 1 matters when `own` holds no Arabic letter: a reading without any would
        // otherwise pass. With 3 letters seen, readings of 2 and then 3 give the second.
        if (words && !words->empty() && ArabicWords::arabicLetters(*words) >= std::max<std::size_t>(seen, 1)) return words;
    }
    return std::nullopt;
}

} // namespace kelvora
