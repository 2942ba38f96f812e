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
};

} // namespace kelvora
