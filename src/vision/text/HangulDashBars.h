#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// The Korean line model reads a dash set among Hangul ("(86%) — 약") as the vowel "ㅡ" it is
// drawn like, and runs it into the word beside it. Alone, that vowel is no syllable: a lone
// "ㅡ" whose ink is one flat bar halfway up the line's syllables, with nothing over or under it
// (a syllable's "ㅡ" stands low, under its lead), is the dash. Its kind and its spaces are told
// by the dash mends after, from its length and the gaps beside it.
class HangulDashBars {
public:
    // `gray` is the screenshot (8 bits per pixel).
    static void restore(std::vector<RecognizedWord>& label, Pix* gray);
};

} // namespace kelvora
