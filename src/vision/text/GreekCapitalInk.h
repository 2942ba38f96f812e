#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// Greek capitals the line model reads on ink of another shape, told by that ink (`gray`, 8 bits
// per pixel, under each symbol's box):
// - a capital drawn as three bars stacked apart, the middle one centred, is a Xi ("Ξ" read as
//   "Μ" or "Β"), in every face: no other letter has three strokes with no stem between them;
// - a Beta, an omicron with a tonos or a delta opening a word, drawn as one mark with two
//   counters whose left side pinches in at its middle, where Beta's stem runs straight, is an
//   eight ("8 λεπτών" read "Βλεπτών" or "δλεπτών", "8 Σεπ" read "ό Σεπ"); the word is cut after
//   it where the ink parts as wide as a space;
// - a Delta and a Lambda, which serif faces draw alike but for the foot, by it: a Delta stands
//   on a bar across its foot, a Lambda's legs leave the middle of its foot empty;
// - an Epsilon read alone whose ink has a bar across its top and none across its foot is the
//   Latin F, which Greek lacks ("Σειρά F" read "Σειρά Ε");
// - a Tau, an Iota or an Iota with a tonos opening an ordinal ("1η" read "Τη") drawn as one
//   stem with a flag at its top left only is a one.
class GreekCapitalInk {
public:
    static void mend(std::vector<RecognizedWord>& label, Pix* gray);

    // A Tau or an Iota, which differ from their small letters by size alone, opening the label,
    // read small ("τρί, 14 Οκτ" for "Τρί"), where the engine's boxes overlap too much for its own
    // mark to be measured: its ink in the columns clear of its neighbour's box rises a quarter of
    // the x-height or more above the label's other small letters measured so, its foot on their
    // line, or, with too few of them, stands as tall as the label's figures. An Upsilon read as
    // a gamma ("γγεία" for "Υγεία") is told the same way: a gamma's tail hangs below the line.
    static void raiseOpeningCapital(std::vector<RecognizedWord>& label, Pix* gray);

    // A title opening with a Xi that the line model takes for another glyph is doubted whole and
    // falls out as junk ("Ξυπνητήρια" read "πυπνητήρια" at 0). A line read as nothing is read at
    // `sizes` (`readAt(factor)`, every word kept): where two readings are one word of the same
    // Greek letters after its first glyph, and the ink of `line` before those letters is a Xi,
    // that word stands with its Xi. None otherwise.
    static std::optional<RecognizedWord> doubtedXiTitle(Pix* gray, const PixelRect& line, const std::vector<double>& sizes,
                                                        const std::function<std::vector<RecognizedWord>(double)>& readAt);
};

} // namespace kelvora
