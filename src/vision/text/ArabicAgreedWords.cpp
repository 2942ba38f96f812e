#include "vision/text/ArabicAgreedWords.h"

#include <algorithm>
#include <iterator>

#include "support/Text.h"
#include "vision/text/ArabicWords.h"

namespace kelvora {
namespace {

// The words' text, word marks left out: a stray dot read beside the word at one size only
// does not part two readings of the same letters.
std::vector<std::string> lettered(const std::vector<RecognizedWord>& words) {
    std::vector<std::string> out;
    for (const auto& w : words)
        if (text::hasLetterOrDigit(w.text)) out.push_back(w.text);
    return out;
}

// A lone letter is no word the dictionary can vouch for: a scrap of the ink reads as one at
// any size.
bool lettersOfAWord(const RecognizedWord& w) { return ArabicWords::arabicLetters({w}) >= 2; }

} // namespace

std::optional<std::vector<RecognizedWord>> ArabicAgreedWords::agreed(const std::vector<RecognizedWord>& own,
                                                                     const std::vector<std::vector<RecognizedWord>>& others,
                                                                     const Dictionary& isWord) {
    std::vector<RecognizedWord> words;
    std::copy_if(own.begin(), own.end(), std::back_inserter(words), [](const RecognizedWord& w) { return text::hasLetterOrDigit(w.text); });
    if (words.empty() || !std::all_of(words.begin(), words.end(), lettersOfAWord) || !ArabicWords::allKnownArabic(words, isWord))
        return std::nullopt;
    const auto seen = lettered(words);
    if (std::none_of(others.begin(), others.end(), [&](const std::vector<RecognizedWord>& o) { return lettered(o) == seen; }))
        return std::nullopt;
    return words;
}

} // namespace kelvora
