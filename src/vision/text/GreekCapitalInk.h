#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// Greek capitals the line model reads on ink of another shape, told by that ink (`gray`, 8 bits
// per pixel, under each symbol's box):
// - a capital drawn as three bars stacked apart, the middle one centred, is a Xi ("Ξ" read as
//   "Μ" or "Β"), in every face: no other letter has three strokes with no stem between them;
// - a Beta opening a word whose left side pinches in at its middle, where Beta's stem runs
//   straight, is an eight ("8 λεπτών" read "Βλεπτών"); the word is cut after it where the ink
//   parts as wide as a space;
// - a Delta and a Lambda, which serif faces draw alike but for the foot, by it: a Delta stands
//   on a bar across its foot, a Lambda's legs leave the middle of its foot empty;
// - a Tau, an Iota or an Iota with a tonos opening an ordinal ("1η" read "Τη") drawn as one
//   stem with a flag at its top left only is a one.
class GreekCapitalInk {
public:
    static void mend(std::vector<RecognizedWord>& label, Pix* gray);
};

} // namespace kelvora
