#pragma once

#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// A Latin letter closing a number ("14C", "5G", "350g", "22A") on a line of another script comes
// back from that script's model as the digit it resembles ("140", "146", "3508", "224" or
// "228"). A round digit always encloses a counter; "C" and "G" do not, and a "G" has a spur on
// the right below its middle that a "C" leaves open. A "g" hangs below the digits' line from a
// small letter's height; an "A" stands on two feet where a "4" stands on its stem and an "8"
// on its bowl.
class LettersAfterDigits {
public:
    // Each word of digits whose last glyph was read as one of those digits, or as two figures
    // with a round one last ("1460" for "14C"), but whose ink in `gray` (8 bits per pixel, the
    // screenshot) shows the letter takes the letter instead. A
    // "g" set a space after its number ("350 g") comes back as a glyph of its own read as
    // another with a bowl ("8", "9", "q", "y"): hanging below the number's line from a small
    // letter's height, it is the "g". A "4" among figures or in a short item ("64 %", "4G")
    // read as an "A" is put back where its ink stands on one foot, a four's stem.
    static void mend(std::vector<RecognizedWord>& label, Pix* gray);

    // A number's closing "A" or "8" read on a Han or kana line whose ink the words were found on
    // again (`inkLeft`, `inkRight`) is a "4" where the last glyph of that ink stands on one stem as
    // tall as the figure before it, with no two counters: the engine's box of it strays over the
    // glyph after ("1A日"). An "A" read as a word of its own, its ink set tight after a word
    // closing on a figure ("1" "A日"), joins that word so.
    static void mendFoursOnWordInk(std::vector<RecognizedWord>& label, Pix* gray);

    // Whether the open glyph in `box` (no counter) is a "G" by its spur, else a "C".
    static bool showsSpur(Pix* gray, const PixelRect& box);
};

} // namespace kelvora
