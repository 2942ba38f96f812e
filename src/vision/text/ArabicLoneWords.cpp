#include "vision/text/ArabicLoneWords.h"

#include <algorithm>

#include "support/Text.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
std::optional<std::vector<RecognizedWord>> ArabicLoneWords::knownAtSizes(const Reader& readBarred, const Dictionary& isWord) {
    for (const double factor : {1.0, 0.8, 0.6, 1.25}) {
        auto words = readBarred(factor);
        if (words.size() != 1 || words[0].confidence < 0.5f) continue;
        const auto cps = text::codePoints(words[0].text);
        if (cps.size() >= 2 && std::all_of(cps.begin(), cps.end(), ScriptText::isArabicLetter) && isWord(words[0].text))
            return words;
    }
    return std::nullopt;
}

} // namespace kelvora
