#pragma once

#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// The engine's boxes of the Thai marks over the line often lie a letter off their own (a vowel
// over "ช" boxed over the next letter), so a mark's ink is not found under its symbol. Where the
// ink shows a piece on the line for each letter read, the letters are matched to those pieces in
// order, and each mark read after a letter with no mark's ink under its own box takes the box of
// the ink above that letter's piece.
class ThaiMarkPlaces {
public:
    // `letters`: the pieces of ink standing on the line, left to right; `marks`: the pieces above
    // it. Leaves `words` as they are unless the letters read and the pieces agree in number.
    static void placeOverLetters(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& letters,
                                 const std::vector<PixelRect>& marks);
    // The same, the pieces found in `gray` (8 bits per pixel, the screenshot) around the words.
    static void placeOverLetters(std::vector<RecognizedWord>& words, Pix* gray);
};

} // namespace kelvora
