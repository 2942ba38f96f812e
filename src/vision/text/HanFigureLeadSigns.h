#pragma once

#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// The Chinese line models now and then box a sign before a figure on the figure's own ink ("4
// 人份 · .35", the "." on the left edge of the "3"; "4 人份，35", the "，" there and the dot before
// it unread): the sign's box lies inside the figure's, and every mark of ink under it runs on
// past it into the figure.
class HanFigureLeadSigns {
public:
    // Each such sign that opens a word, a figure next in it, where the line's ink (`glyphs`)
    // under the sign's box holds no mark that keeps to it, takes the one mark no symbol covers
    // between the symbol before and the figure as its box (the stages after tell that mark's
    // sign); where none stands there, a stop or a tick is dropped.
    static void mend(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs);

    // The models box a minus before an amount over its bar and the sign after it too ("−¥45.00"
    // read "−45.00", the box over "−¥"), which then counts as read. A minus whose box holds its
    // flat bar and, after it, a mark of the line's ink (`glyphs`) as tall as the figure next to
    // the minus, its middle inside the box, is boxed on its bar alone.
    static void fitMinusToBar(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs);
};

} // namespace kelvora
