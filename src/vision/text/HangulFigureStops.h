#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// The Korean line model, set on figures, reads stops after a figure that its ink does not hold:
// a full stop between a figure and the syllable set tight after it, over a gap with no dot in it
// ("7:40.까지"), and a comma after a figure as a semicolon ("2; 5화").
// Each is measured on the ink between the figure and what follows it.
class HangulFigureStops {
public:
    // `gray` is the screenshot (8 bits per pixel); without it nothing changes.
    static void mend(std::vector<RecognizedWord>& label, Pix* gray);
};

} // namespace kelvora
