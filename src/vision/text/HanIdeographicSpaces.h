#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// The ideographic space, a blank em between Han, kana or figures ("シーズン2　第5話"), and the
// katakana middle dot, a small dot about the middle of its em ("C7・座席"), and the Chinese
// full-width comma, whose mark keeps to the left of its em ("−3°，小雪"). The region finder takes
// each for the gap between two labels (the mark for a speck, or a label of its own that reads as
// a figure), the engine reads none of them.
class HanIdeographicSpaces {
public:
    // Two labels of one line, Han or kana in both, a figure, Han or kana on either side of a
    // blank about one em wide between them, are one label with an ideographic space there; for
    // `japanese`, with a katakana middle dot where that dot alone stands in the em (a Latin
    // code before it too); otherwise with a comma where that comma's mark alone stands in the em
    // before Han, the label its mark was read as dropped. `labels`: each label's words, left to
    // right; `gray`: the screenshot, 8 bits per pixel.
    static void join(std::vector<std::vector<RecognizedWord>>& labels, Pix* gray, bool japanese);
};

} // namespace kelvora
