#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora {

// A word of an Arabic line taken for Latin, read again alone with Latin barred, may read as a
// known word the engine doubts ("يومًا" at 0.24): the fathatan over its end makes the engine
// unsure of the whole. The same reading at two sizes is the ink's, not the engine's guess.
class ArabicAgreedWords {
public:
    using Dictionary = std::function<bool(const std::string&)>;

    // `own`, its punctuation-only words left out, when the rest are all known Arabic words of two
    // letters or more and one of `others` (the word read at other sizes, punctuation-only words
    // left out too) reads the very same text, diacritics and all; none otherwise.
    static std::optional<std::vector<RecognizedWord>> agreed(const std::vector<RecognizedWord>& own,
                                                             const std::vector<std::vector<RecognizedWord>>& others,
                                                             const Dictionary& isWord);

    // The one reading of `others` whose words are all known Arabic words of two letters or more
    // where `own` reads the same words but one the dictionary does not know, two letters' changes
    // at most from the known one there ("يتتهي" beside "ينتهي", "غفوعءة" beside "غفوة"): small
    // type's dots and joins read one way at one size and another at the next, so the size the
    // dictionary vouches for, however unsure, read them right. None where two readings differ.
    static std::optional<std::vector<RecognizedWord>> nearlyAgreed(const std::vector<RecognizedWord>& own,
                                                                   const std::vector<std::vector<RecognizedWord>>& others,
                                                                   const Dictionary& isWord);
};

} // namespace kelvora
