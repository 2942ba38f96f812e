#pragma once

#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// The figure one of a short ordinal ("1er", "1re", "1st") comes back as the letter it resembles
// ("ler", "Ist"): set alone with its ending, nothing tells the line model it is a figure. Its ink
// does: a "1" has a flag, a stroke that leaves the stem's top and falls to the left, so its
// leftmost ink hangs well below its top; an "l" or an "I" is a bare stem, or has a serif at its
// very top.
class FlaggedOnes {
public:
    // Each word of such a letter followed by an ordinal's ending whose first glyph shows the flag
    // starts with the figure instead; so does a stem letter read among figures ("3l" for "31",
    // "l." for "1.") on a glyph that shows it. `gray`: the screenshot, 8 bits per pixel.
    static void mend(std::vector<RecognizedWord>& label, Pix* gray);

    // A flag that falls far, as a bold humanist face draws it, is read for a seven's bar now and
    // then ("+7" or "+17" for "+1"). A seven's bar reaches right of the stem below it; a one's
    // flag leaves nothing there. A "7" of a word of figures and signs whose glyph is one piece
    // with such a flag and nothing right of its stem's top is a "1".
    static void restoreOnesReadAsSevens(std::vector<RecognizedWord>& label, Pix* gray);

    // Whether the glyph in `box` of `gray` is a stem whose top carries a flag falling left.
    static bool hasFlag(Pix* gray, const PixelRect& box);
};

} // namespace kelvora
