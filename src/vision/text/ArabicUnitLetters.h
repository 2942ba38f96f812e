#pragma once

#include <optional>
#include <string>

#include "vision/text/PixelRect.h"

struct Pix;

namespace kelvora {

// A unit written with one Arabic letter after a number ("٣٥٠ غ", "بعد ٣ م"): set alone, the letter
// takes its isolated form, a shape the line model seldom saw and reads as another letter, as
// Latin or as nothing, at any size. Its body (the ink without its dots) is matched against
// templates of the isolated letters drawn in the Arabic faces, and the dots tell the letters that
// share a body ("غ" is "ع" with a dot above).
namespace ArabicUnitLetters {

// The unit letter drawn in `area` of `gray` (8 bits per pixel): "م", "ص", "د", "س" or "غ"; none
// where the ink there is no such letter alone, or too like another letter to tell.
std::optional<std::string> read(Pix* gray, const PixelRect& area);

} // namespace ArabicUnitLetters
} // namespace kelvora
