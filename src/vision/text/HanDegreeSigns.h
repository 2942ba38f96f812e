#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// A degree sign in a line of Han or kana ("体感 −3°，小雪"): the line model, set to read the
// full-width marks beside it, reads its ring as a double quote or an asterisk too, or in its place
// ("−3°"，", "−3"，", "−3°*、").
class HanDegreeSigns {
public:
    // After a digit, quote marks or an asterisk (with a degree sign or not) whose ink is one ring
    // hanging from the top of the glyph before it become the degree sign alone. `gray`: the
    // screenshot, 8 bits per pixel.
    static void mend(std::vector<RecognizedWord>& words, Pix* gray);
};

} // namespace kelvora
