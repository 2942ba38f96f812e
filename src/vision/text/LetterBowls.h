#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora::LetterBowls {

// A bold serif "b" is now and then read as an "h": the two share a stem and a shoulder, but a "b"'s
// bowl closes on the baseline and so encloses a counter in the letter's lower half, which an "h",
// whose legs stand open at their feet, never does. An "h" read on a glyph of its own enclosing such
// a counter is a "b". `gray`: the screenshot, 8 bits per pixel.
void mend(std::vector<RecognizedWord>& label, Pix* gray);

} // namespace kelvora::LetterBowls
