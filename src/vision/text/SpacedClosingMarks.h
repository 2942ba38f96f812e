#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// French sets a space before a question or exclamation mark, a colon or a semicolon ("420 Mo ?",
// "RE : réunion"), often a narrow one, which the engine takes for the gap between two glyphs and
// reads the mark into the word before it. A mark closing a word whose ink stands off the glyph
// before it by plainly more than the word's own glyphs stand apart, and by a fair share of the
// word's height, is a word of its own. German sets such a space before an ellipsis that stands
// for words left out ("Anna schreibt …"), and the same measure tells it from one closing a word.
class SpacedClosingMarks {
public:
    // `label`: one label of a line, left to right; `gray`: the screenshot, 8 bits per pixel.
    // `closingMarks`: whether question and exclamation marks, colons and semicolons are split too,
    // not only ellipses.
    static void split(std::vector<RecognizedWord>& label, Pix* gray, bool closingMarks = true);
};

} // namespace kelvora
