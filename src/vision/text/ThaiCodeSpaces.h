#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora {

// The Thai line model cuts a code, a unit or a number set among Thai words where two of its
// glyphs stand a little apart ("420 M B", "4K H DR", "21 2"), and a percent sign off its
// figures ("71 %"). Their ink stands closer there than a word space leaves, which is wider than
// the margins of any two Latin glyphs or figures.
class ThaiCodeSpaces {
public:
    // Joins neighbours of `label` (left to right, their ink edges known) made of Latin letters,
    // figures and the signs inside a code, where capitals meet capitals or a figure meets a
    // figure or a percent sign, and their ink stands less than a word space apart for their
    // height.
    static void join(std::vector<RecognizedWord>& label);
};

} // namespace kelvora
