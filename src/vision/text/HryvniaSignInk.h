#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// The Ukrainian line model takes a euro sign beside an amount for the hryvnia sign and back
// ("36,00 ₴" for "36,00 €"): both are a curve crossed by two bars. Their backs differ: the
// euro's bowl opens to the right, so between its top and its upper bar its ink stands at its
// left side only; the hryvnia's upper curve comes down on its right side there. `gray`: the
// screenshot, 8 bits per pixel. In some serif faces it reads the hryvnia sign as the small letters
// its curves look like ("25 с", "1 049,99 се"): one mark after the amount as tall as its digits
// on their baseline, which no small letter reaches, is the sign. Other faces read it as a capital
// of its curve, the at sign or a six ("25 Є?", "2 160 @?"): those reach the digits' height too,
// and only the hryvnia's back tells it. Run into the amount's word ("180е2", "256"), the sign
// is told the same way from the symbols after the digits: letters of its curve, or a last six a
// word's space off the digit before it. The question mark closing a sentence after the sign
// may read as figures ("₴2.", "₴7"), where its ink is a hook standing above the line over a dot.
class HryvniaSignInk {
public:
    static void mend(std::vector<RecognizedWord>& label, Pix* gray);
};

} // namespace kelvora
