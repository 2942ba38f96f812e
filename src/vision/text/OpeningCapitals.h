#pragma once

#include <vector>

#include "vision/text/PixelRect.h"

namespace kelvora::OpeningCapitals {

// A heavy capital whose counter is a pinhole ("P" of a bold caption, "À" of display type) looks
// like an icon with a hole, but it is a letter: the small letters of its word follow it a letter
// space off on its baseline ("Paketstatus"), or, a word of its own, it carries an accent centred
// just over its top and a glyph of its height stands a word space after it ("À la une"). An icon
// stands a space off a caption and carries no accent. `mark`: the capital's box; `line`: the
// other marks found, in any order.
bool opensWord(const PixelRect& mark, const std::vector<PixelRect>& line);

} // namespace kelvora::OpeningCapitals
