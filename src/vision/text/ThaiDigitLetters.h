#pragma once

#include <vector>

#include "vision/text/MarkedScriptWords.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// Thai digits are drawn like letters (๓ like to tao, ๑ like do dek), and the line model now and
// then takes a letter for one ("โน้ต" as "โน๊๓"). A digit written on from a Thai letter or its
// marks, with no digit beside it, is that letter where the label then reads as dictionary words.
class ThaiDigitLetters {
public:
    // Changes such digits of `label` to their letters where the change, with at most one tone
    // mark changed as well (the engine that misreads the letter often misreads the mark over the
    // one before it), takes the letters into the words `isWord` knows: no more characters
    // outside them and no more words, or two characters fewer outside.
    static void mend(std::vector<RecognizedWord>& label, const MarkedScriptWords::Dictionary& isWord);
};

} // namespace kelvora
