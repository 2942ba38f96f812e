#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// The rouble sign after an amount amid words ("вернуть 6 400 ₽?") comes back as the letter Er
// it is drawn from, which a label of the amount alone puts right by its place but a sentence
// cannot. The sign's bar crosses the Er's stem below its bowl, so its ink reaches left of the
// stem there, where the letter has none (a serif's foot stands lower, at the baseline). So does
// the sign opening a line, where a sentence wrapped after its amount. Set tight after the amount
// ("57₽"), it may come back in the amount's word as the Er, or as a question mark, whose hook
// ends above the figures' foot.
// `gray`: the screenshot, 8 bits per pixel.
class RoubleSignInk {
public:
    static void mend(std::vector<RecognizedWord>& label, Pix* gray);
};

} // namespace kelvora
