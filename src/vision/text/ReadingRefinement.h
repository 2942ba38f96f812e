#pragma once

#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// Puts back what the screen draws where the line model reads it the ASCII way or as a look-
// alike: a lone "I" read as "|", dashes by their drawn length ("-", "–", "—"), an apostrophe
// drawn curly as "’", an ellipsis as "…", a dollar sign read as "§". `glyphs` are the ink boxes
// of the label's marks (the detector's), which show a dash's or an apostrophe's true shape
// better than the engine's symbol boxes; empty when unknown.
void refineReadings(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs);

} // namespace kelvora
