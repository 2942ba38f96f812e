#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora::ArabicLetterTails {

// A letter's stroke may run on past its word's box into the space beside it (the tail of a
// final "ص" curling under the gap before a middle dot), and the Arabic model reads that end
// as a figure of its own ("حصص ٠ ·", "حصص ١ ·"). A figure has ink of its own; this one's ink is
// one piece with a letter of the word beside it.
// Drops each word of one digit whose ink, in `gray` (8 bits per pixel), is mostly one piece
// that reaches well into the columns of an Arabic word of the label beside it.
void drop(std::vector<RecognizedWord>& label, Pix* gray);

} // namespace kelvora::ArabicLetterTails
