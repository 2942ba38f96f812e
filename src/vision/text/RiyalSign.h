#pragma once

#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"
#include "vision/text/TextRegionDetector.h"

struct Pix;

namespace kelvora {

// The riyal sign after an amount is written as two letters and a full stop ("ر.س"), which the
// line model reads as Latin letters ("SAS") or drops beside the digits. Its ink is told apart
// by shape and place: a space to the left of a number, a reh and a seen that
// both reach below the digits' baseline, the seen wide with its teeth, and a dot on the
// baseline between them. Where the ink shows the sign, it replaces what the engine read over
// it. `gray`: 8 bits per pixel; `area`: the line's part of the screen; `words`: the line.
void readRiyalSigns(Pix* gray, const PixelRect& area, std::vector<RecognizedWord>& words);

// The region finder may cut the sign off a large amount (its letters reach below the digits):
// a region whose ink is the sign alone, a space left of a region that opens with an amount in
// Arabic-Indic digits, joins that region, so the two are read as one label.
std::vector<TextRegion> joinRiyalSignRegions(Pix* gray, std::vector<TextRegion> regions);

} // namespace kelvora
