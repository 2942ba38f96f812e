#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// The Cyrillic line model reads a small "з" or "о" beside a figure as the digit it resembles,
// and runs it into the figure ("3 з 12" as "33 12"), its boxes then slipped off the glyphs: the
// figure's on a sliver of the letter, the word before stretched over the figure. The letter case
// mends, which measure a symbol by its own mark, find none there; this measures each digit by
// the line's marks whose middle its box holds, a sliver holding none. Figures stand as tall as
// capitals, these letters a small letter's height on the same foot: a "3" or "0" whose ink in
// `gray` (8 bits per pixel, the screenshot) stands so is given back as the letter, a word of its
// own where a word's space parts it from the figure beside it.
class CyrillicSmallLetterDigits {
public:
    static void mend(std::vector<RecognizedWord>& label, Pix* gray);

    // A Ukrainian "і" comes back as a "1" now and then, most where a number follows ("і 212"
    // read as "1 212" or "1212"). No figure is drawn under a dot: a "1" opening a word whose ink
    // is a stem no taller than the label's other figures with one dot above it (two: "ї") is
    // given back as the letter, a word of its own where figures follow it.
    static void restoreDottedLetters(std::vector<RecognizedWord>& label, Pix* gray);
};

} // namespace kelvora
