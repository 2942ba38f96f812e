#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora {

// A right-to-left line that opens with a Latin word and a colon ("RE: הפגישה") draws the colon
// on the word's left, where the line goes on, and the engine reads the word as it is drawn,
// sign first (":RE"); so it does a degree drawn left of its figures ("°31"). A sign that ends a
// clause never opens a Latin word, nor a degree a figure: they follow the word.
class LatinLeadingSigns {
public:
    // `words`: one line in logical order. A word of Latin letters or figures whose first symbol
    // is a stop, comma, colon, semicolon, question or exclamation mark, or a degree before
    // figures, drawn left of the word's other symbols, takes that sign after them, before the
    // clause signs that end the word ("°31," as "31°,"). Left-to-right lines are left as read.
    static void moveToWordEnds(std::vector<RecognizedWord>& words);
};

} // namespace kelvora
