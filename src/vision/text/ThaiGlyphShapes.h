#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// Thai letters the engine doubts between, told apart by their ink: the stroke of จ ends in a
// hook inside the glyph and leaves its lower left open, the bowl of อ closes there.
class ThaiGlyphShapes {
public:
    // Each symbol read as one of these letters whose other choice (the engine's) is the other
    // one, taken as the ink of `gray` (8 bits per pixel, the screenshot) shows it.
    static void mendByInk(std::vector<RecognizedWord>& label, Pix* gray);

    // True when the glyph whose ink is `ink` (rows of columns, trimmed to the glyph, true where
    // ink) is open at its lower left: few of its lower rows reach its left edge.
    static bool openAtTheLowerLeft(const std::vector<std::vector<bool>>& ink);
};

} // namespace kelvora
