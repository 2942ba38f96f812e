#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// The ideographic space, a blank em between Han, kana or figures ("シーズン2　第5話"), and the
// katakana middle dot, a small dot about the middle of its em ("C7・座席"). The region finder
// takes either for the gap between two labels (the dot for a speck), the engine reads neither.
class HanIdeographicSpaces {
public:
    // Two labels of one line, Han or kana in both, a figure, Han or kana on either side of a
    // blank about one em wide between them, are one label with an ideographic space there; for
    // `japanese`, with a katakana middle dot where that dot alone stands in the em (a Latin
    // code before it too). `labels`: each label's words, left to right; `gray`: the
    // screenshot, 8 bits per pixel.
    static void join(std::vector<std::vector<RecognizedWord>>& labels, Pix* gray, bool japanese);
};

} // namespace kelvora
