#pragma once

#include <functional>
#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora {

// A line of a few Latin capitals alone ("HD" on a key) has no Hebrew letters beside it to be
// measured against, and the Hebrew line model spells it with look-alikes ("סח"). Capitals stand
// one height, while nearly every Hebrew word has a short yod, a rising lamed or a final letter
// that drops: a short word of letters of one height is the only kind worth a Latin read.
class HebrewCapitalLines {
public:
    // Reads the line's whole ink with the Latin model.
    using Reader = std::function<std::vector<RecognizedWord>()>;

    // `words`: one line's reading. One word of two or three Hebrew letters, their heights
    // within 8% of each other, is read with `readLatin`; one word of capitals and figures, with
    // a capital, sure as a word (0.9) and in each symbol (0.97), replaces it. The Latin model
    // reads Hebrew words of one height ("עוד" as "TIV") no better than 0.8 as a word.
    static bool readInto(std::vector<RecognizedWord>& words, const Reader& readLatin);
};

} // namespace kelvora
