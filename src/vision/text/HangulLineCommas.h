#pragma once

#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// The Korean line model leaves out a comma set tight after a figure or sign ("−3°, 눈" read as
// "−3° 눈"): the detector still finds its mark, small, alone in its columns, reaching under the
// baseline of the word it follows.
class HangulLineCommas {
public:
    // `label`: one line's words, left to right; `glyphs`: the line's marks. Each mark between two
    // words under no symbol, closer to the word before than to the word after, no taller than
    // half the line nor wider than a third, in the line's lower half and reaching below the
    // bottom of the marks of the word before, becomes a comma ending that word.
    static void restore(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs);
};

}  // namespace kelvora
