#pragma once

#include <optional>

#include "vision/text/PixelRect.h"

struct Pix;

namespace kelvora {

// Controls the engine reads as a glyph, yet holding no text: an on/off switch drawn as a round
// knob inside a pill (read as "0", "D", "CD"), an empty check box (read as "L", "ם", "ل").
class ControlShapes {
public:
    // The box of the switch whose knob lies under `box` (or, for a box over the whole switch,
    // at one of its ends), in the pixels of `gray` (8 bits per pixel). None when no switch is
    // there: a letter's counter ("O", "0") is no filled disc, and its ring is no pill.
    static std::optional<PixelRect> switchAt(Pix* gray, const PixelRect& box);

    // True when `box` on the 8-bit screenshot `gray` holds an empty check box: a square outline,
    // closed on its four sides and at its corners, with nothing inside (the engine reads one as
    // "L", "ם" or "ل"). A ring (its corners empty) or a filled square is none.
    static bool isEmptyCheckBox(Pix* gray, const PixelRect& box);
};

} // namespace kelvora
