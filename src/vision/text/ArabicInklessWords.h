#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// The Arabic model now and then reads a glyph where the line shows none: a letter or digit in
// the gap between two words ("٧ ا و٨"), beside a Latin capital ("F، 8") or off a number's end
// ("ا ٩:٠٧"), boxed over blank background or over the edge of a glyph another word holds.
class ArabicInklessWords {
public:
    // Drops each word of one letter or digit that holds no mark of its own: no ink connected
    // 8 ways has half its pixels inside the word's box. Ink another word's box holds too counts
    // as the glyph's, which the engine may have read twice. Two such words of the same glyph
    // side by side that hold a mark together are one reading of it, kept once over both boxes.
    // A label's only word stays.
    // `gray`: 8 bits per pixel.
    static void drop(std::vector<RecognizedWord>& label, Pix* gray);
    // The engine may also read the glyph at a word's end twice, in the word and as a word of its
    // own beside it, boxing one of the two off the glyph's ink. Drops each word of one Arabic
    // letter (or the figure one, an alif's look) whose box meets, within a quarter of
    // `glyphHeight`, the box of the same letter at the near end of a longer word beside it; the
    // alif's hamza may be read on one of the two only.
    static void dropLettersReadTwice(std::vector<RecognizedWord>& label, double glyphHeight);
};

} // namespace kelvora
