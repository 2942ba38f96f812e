#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// The line models of Greek and Cyrillic read a euro sign after an amount as the small letter
// of its shape ("−64,99 ε" for "−64,99 €"). A small letter stands at the x-height, where the
// sign is drawn as tall as the digits: an epsilon closing an amount whose ink stands on the
// digits' baseline at their height is the sign. They read it as a capital E too ("92 Ε"), as tall
// as the digits, but standing on a straight stem where the sign's left side is round.
// `gray`: the screenshot, 8 bits per pixel.
class EuroSignLetters {
public:
    static void mend(std::vector<RecognizedWord>& label, Pix* gray);
};

} // namespace kelvora
