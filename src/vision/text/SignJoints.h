#pragma once

#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// A currency sign set close before its amount ("₩92,000") nearly touches the first digit or runs
// into it, and the line model now and then reads the joint of the two as a "1" of its own
// ("₩192,000"). Such a "1" has no glyph of its own, and the sign and the digit together span
// less than a "1" between them would take: figures share one width.
class SignJoints {
public:
    // Each "1" read between a currency sign and a digit of the same word is dropped where the
    // line's `glyphs` (the region's marks) show no glyph of its own and too little width for it.
    static void dropDigitsOnJoints(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs);
};

} // namespace kelvora
