#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// The Korean line model has no Latin capital but "G" and "Q", so the "C" after a temperature's
// degree sign comes back as the figure or the signs nearest its shape ("−3°6", "−3°(;"). A
// degree sign takes a unit letter, never a figure or a bracket, and the ink tells a "C": a bowl
// open on its right, ink above and below the opening, no counter.
class HangulDegreeUnits {
public:
    // `label`: one line's words; `gray`: the screenshot, 8 bits per pixel. The symbols after a
    // degree sign that end its word, none of them a letter, become "C" where their ink draws one.
    static void mend(std::vector<RecognizedWord>& label, Pix* gray);

    // The line model reads a temperature's minus as the hyphen or en dash nearest its length
    // ("체감 온도 –3°"). A dash that opens a word of a Hangul line, set tight before the figure of
    // a temperature, is its minus: a range's dash follows a figure, a spaced one stands apart.
    static void signTemperatures(std::vector<RecognizedWord>& label);

    // Whether the ink in `box` of `gray` draws a "C": one stroke from the top right round the
    // left to the bottom right, the right side's middle open.
    static bool drawsOpenBowl(Pix* gray, const PixelRect& box);
};

}  // namespace kelvora
