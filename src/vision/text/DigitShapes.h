#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora::DigitShapes {

// The line model now and then reads a figure of a number as another one it is sure of, most in bold
// or display faces ("86" as "36", "2,8" as "2,5", "71" as "11", a lone "9" as "0"). A few figures'
// shapes hold whatever the face: an "8" encloses two counters, one over the other, which no other
// figure does, and an "8" read on a glyph of no counter whose bowls open on the left is a "3" (a
// lone bold "3"), and so is a "5" read on a glyph with no stem down its left under the top, whose
// upper bowl keeps its right side inked (a serif "23" read as "25"); a "7" has a bar across its
// very top and a slanted stem, where a "1" stands on an upright stem the figures' whole height (and
// a slash, read on a "7"'s stem alone before the figures it opens, has no bar), and a "4" of a
// signed figure alone draws its bar across the lower half where a "1"'s narrow stem stands alone
// ("+1" read as "+4"), and a "0" has no such bar nor stem, so one read on a "4"'s ink is a "4" (a
// bold "12,40" read as "12,00"); a "0"'s one counter runs most of its height, where a "9"'s stays
// in the upper part and a "6"'s in the lower; a "5" has no counter, only a stem on the left under
// the bar across its top, where a "9" keeps its counter's right side (a serif "5G" read as "9G")
// and a "3" its upper bowl's ("5G" read as "3G"). Each digit read alone on a glyph whose ink shows
// the other figure's shape is read as that figure, in any label. A question mark read as a "9" on
// its hook alone has no counter, and a dot of its own clear of it below. A degree sign's ring after
// an "8" or a "9" makes the pair look like a word ("go", "g°"): a "g" read with the ring hanging
// after it is the figure its counters show. `gray`: the screenshot, 8 bits per pixel.
void mend(std::vector<RecognizedWord>& label, Pix* gray);

} // namespace kelvora::DigitShapes
