#pragma once

#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// The stop after a letter of a Thai abbreviation inside a line ("ก.ย. · 7:15", "อ. 14") is a
// small dot on the line that the engine often leaves out, or reads over the ink of the sign
// after it (".·"). A dot on the line that no symbol stands over, just after a Thai letter, is
// that letter's stop.
class ThaiLetterStops {
public:
    // Such a dot of the line's ink `glyphs` and the letter it follows.
    struct Stop {
        PixelRect dot, letter;
    };
    static std::vector<Stop> stopsOnLine(const std::vector<PixelRect>& glyphs);

    // Each of `boxes` (words read on the line of `glyphs`) that covers a stop's letter takes in
    // the stop after it: the engine's box often ends at the letter.
    static void coverStops(std::vector<PixelRect>& boxes, const std::vector<PixelRect>& glyphs);

    // `label`'s words on the line of `glyphs` (the line's ink): each such dot goes after the
    // letter it follows, and a stop read over the middle dot after it is dropped.
    static void restore(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs);
};

} // namespace kelvora
