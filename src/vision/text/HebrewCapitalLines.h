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

    // `words`: one line's reading. One word of two or three Hebrew letters of one height is read
    // with `readLatin` (8% leaves a pixel of a small letter's box to rounding, and no more, since a
    // yod is far shorter). One word of capitals and figures, with a capital, replaces it where the
    // Latin model is surer than it is of Hebrew ink: it reads Hebrew words of one height ("עוד" as
    // "TIV") no better than 0.8 as a word, and gives a look-alike glyph up to 0.95.
    static bool readInto(std::vector<RecognizedWord>& words, const Reader& readLatin);
};

} // namespace kelvora
