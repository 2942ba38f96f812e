#pragma once

#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// A plus before a short figure ("+1" on a badge), told from its ink: two bars crossing at their
// middles, nothing in its corners. A line that opens with one is read without it (see
// LoneSignedFigures); a line model that reads the figure and leaves the plus out has it put back.
class PlusSignInk {
public:
    // Whether `mark` of `gray` (8 bits per pixel) draws a plus: about as wide as tall, a bar
    // through its middle row from side to side and one through its middle column from top to
    // bottom, its four corners blank.
    static bool drawsPlus(Pix* gray, const PixelRect& mark);
    // Whether a line's marks (`glyphs`, left to right) open with a plus before a figure: the first
    // drawn as a plus, lower than the marks after it and centred on their height.
    static bool opensWithPlus(Pix* gray, const std::vector<PixelRect>& glyphs);
    // A label of one figure the line model read without the plus the ink shows before it ("+1"
    // in a bold sans read as "1" on an Arabic line): the nearest of the line's marks (`glyphs`)
    // left of the figure, when it opens the figure with a plus (`opensWithPlus`), is put before
    // its digits. True when the plus was put back.
    static bool restoreBeforeFigure(std::vector<RecognizedWord>& label, Pix* gray, const std::vector<PixelRect>& glyphs);
    // A serif plus set close after a letter ("5G+") comes back with a "t" read on its bar and the
    // letter's edge ("5Gt+"): a letter whose box lies 0.4 of its width or more over the next
    // symbol, a plus its ink draws (`drawsPlus`), is no glyph of its own and goes. True when one went.
    static bool dropLettersReadOnPlus(std::vector<RecognizedWord>& label, Pix* gray);
    // A plus closing a code of a capital or figures in a light sans ("H+") comes back as a small
    // letter ("Ht"): such a letter, last after a capital or a figure, whose ink draws a plus
    // (`drawsPlus`), is the plus. True when one was.
    static bool restorePlusReadAsLetter(std::vector<RecognizedWord>& label, Pix* gray);
};

}  // namespace kelvora
