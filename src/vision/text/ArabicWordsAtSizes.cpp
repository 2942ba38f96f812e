#include "vision/text/ArabicWordsAtSizes.h"

#include <algorithm>

#include "support/Text.h"
#include "vision/text/ScriptText.h"

namespace kelvora {

std::size_t ArabicWordsAtSizes::arabicLetters(const std::vector<RecognizedWord>& words) {
    std::size_t n = 0;
    for (const auto& w : words) {
        const auto cps = text::codePoints(w.text);
        n += static_cast<std::size_t>(std::count_if(cps.begin(), cps.end(), ScriptText::isArabicLetter));
    }
    return n;
}

bool ArabicWordsAtSizes::worthOtherSizes(const RecognizedWord& doubted) {
    const auto cps = text::codePoints(doubted.text);
    return std::any_of(cps.begin(), cps.end(), [](char32_t c) { return c >= U'a' && c <= U'z'; });
}

std::optional<std::vector<RecognizedWord>> ArabicWordsAtSizes::atOtherSizes(const std::vector<RecognizedWord>& own,
                                                                            const std::vector<double>& heights, const Reader& read) {
    const std::size_t seen = arabicLetters(own);
    for (const double height : heights) {
        auto words = read(height);
        if (words && !words->empty() && arabicLetters(*words) >= std::max<std::size_t>(seen, 1)) return words;
    }
    return std::nullopt;
}

} // namespace kelvora
