#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// A sans face sets the won sign tight before its amount as a W whose one bar runs out past its
// sides. The line model takes its strokes for letters ("ri", "iii", "ㅣ") and the region finder
// parts them from the digits as a label of their own, which no look-alike of the sign names. The
// ink tells the sign: one mark as tall as the digits just before the amount's first digit, a bar
// across its whole width in the middle of its height, the W's strokes three apart or more below
// the bar and its two feet apart on the baseline. A minus set tight before the sign runs into its
// bar ("−₩4,750"), and is the amount's own.
class WonSignInk {
public:
    // `labels`: each label's words, left to right; `gray`: the screenshot, 8 bits per pixel.
    static void joinToAmounts(std::vector<std::vector<RecognizedWord>>& labels, Pix* gray);
};

} // namespace kelvora
