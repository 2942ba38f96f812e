#include "vision/text/ArabicLoneWords.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "support/Text.h"
#include "vision/text/ScriptText.h"

namespace kelvora {
std::optional<std::vector<RecognizedWord>> ArabicLoneWords::knownAtSizes(const Reader& readBarred, const Dictionary& isWord, float surest) {
    for (const double factor : {1.0, 0.8, 0.6, 1.25, 0.5}) {
        auto words = readBarred(factor);
        if (words.size() != 1 || words[0].confidence < surest) continue;
        const auto cps = text::codePoints(words[0].text);
        if (cps.size() >= 2 && std::all_of(cps.begin(), cps.end(), ScriptText::isArabicLetter) && isWord(words[0].text))
            return words;
    }
    return std::nullopt;
}

bool ArabicLoneWords::mayBeReadAsLatin(const std::vector<RecognizedWord>& words) {
    if (words.size() != 1) return false;
    const std::string& t = words[0].text;
    return t.size() == 1 && std::isalnum(static_cast<unsigned char>(t[0])) != 0;
}

} // namespace kelvora
