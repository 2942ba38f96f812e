#pragma once

#include <vector>

#include "vision/text/MarkedScriptWords.h"
#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// The line model now and then leaves out a vowel written before a Thai consonant inside a word
// ("เหมือน" as "หมือน"), though the ink shows it standing on the line apart: a thin stroke,
// sara e's, or sara ai's rising over the letters' tops. Matched to the pieces of ink on the
// line in order, thin and wide, the reading then lacks one thin piece before a consonant.
class ThaiDroppedVowels {
public:
    // Where the ink of `gray` (8 bits per pixel, the screenshot) under `label` holds one piece on
    // the line more than its letters read, and only one thin stroke before a consonant can be
    // it, that vowel (sara e for a stroke no taller than the letters, sara ai mai malai or mai
    // muan for one rising over them) goes back before the consonant, where the label then leaves
    // fewer characters outside the words `isWord` knows than it did, and no other such vowel
    // does as well.
    static void restore(std::vector<RecognizedWord>& label, Pix* gray, const MarkedScriptWords::Dictionary& isWord);
};

} // namespace kelvora
