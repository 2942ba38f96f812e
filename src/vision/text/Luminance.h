#pragma once

#include "vision/text/PixPtr.h"

struct Pix;

namespace kelvora {

// The grey image the recognizer reads a screenshot from: Leptonica's luminance (0.3 red, 0.5
// green, 0.2 blue, rounded), the same value for every pixel as pixConvertRGBToLuminance. It runs
// over every pixel of a full screen, so it is computed in integers, in loops the compiler
// vectorises. Null for a null image or one not of 32 bits, as Leptonica's.
PixPtr luminanceOf(Pix* rgb);

} // namespace kelvora
