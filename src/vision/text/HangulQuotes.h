#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// Korean sets its quotes tight against the syllables ("‘짐 목록’"), and the line model leaves such
// a quote out, or reads it as the sign nearest its shape ("2024:" for "2024’", "ㆍ루카" for
// "‘루카", a straight "'" or a double "“"). Its ink tells it: a small curly mark alone in its
// columns at the top of the syllables, one mark for a single quote and two for a double.
class HangulQuotes {
public:
    // `words`: one label, left to right; `gray`: the screenshot, 8 bits per pixel. Each quote's
    // ink that no symbol reads, or that a look-alike sign reads, becomes the quote it is: the
    // first of two opens and the second closes, a lone one is told by which way its head turns.
    static void restore(std::vector<RecognizedWord>& words, Pix* gray);
};

}  // namespace kelvora
