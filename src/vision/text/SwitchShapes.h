#pragma once

#include <optional>

#include "vision/text/PixelRect.h"

struct Pix;

namespace kelvora {

// On/off switches drawn as a round knob inside a pill: the engine reads the knob, or the whole
// switch, as a glyph ("0", "D", "CD"), yet a switch holds no text.
class SwitchShapes {
public:
    // The box of the switch whose knob lies under `box` (or, for a box over the whole switch,
    // at one of its ends), in the pixels of `gray` (8 bits per pixel). None when no switch is
    // there: a letter's counter ("O", "0") is no filled disc, and its ring is no pill.
    static std::optional<PixelRect> switchAt(Pix* gray, const PixelRect& box);
};

} // namespace kelvora
