#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// French sets a space before a question or exclamation mark, a colon or a semicolon ("420 Mo ?",
// "RE : réunion"), often a narrow one, which the engine takes for the gap between two glyphs and
// reads the mark into the word before it. A mark closing a word whose ink stands off the glyph
// before it by plainly more than the word's own glyphs stand apart, and by a fair share of the
// word's height, is a word of its own.
class SpacedClosingMarks {
public:
    // `label`: one label of a French line, left to right; `gray`: the screenshot, 8 bits per pixel.
    static void split(std::vector<RecognizedWord>& label, Pix* gray);
};

} // namespace kelvora
