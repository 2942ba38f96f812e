#pragma once

#include "vision/text/PixelRect.h"

struct Pix;

namespace kelvora {

// Shapes of controls that the engine reads as a lone glyph.
class ControlShapes {
public:
    // True when `box` on the 8-bit screenshot `gray` holds an empty check box: a square outline,
    // closed on its four sides and at its corners, with nothing inside (the engine reads one as
    // "L", "ם" or "ل"). A ring (its corners empty) or a filled square is none.
    static bool isEmptyCheckBox(Pix* gray, const PixelRect& box);
};

} // namespace kelvora
