#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"
#include "vision/text/TextRegionDetector.h"

namespace kelvora {

// The line model may leave a line's word unread and stretch the box of its neighbour's end
// letter over its ink ("للاستلام" with its alif's box across "جاهز"), so that no ink of the line
// seems left out. Such a box is wider than a letter and holds a word space of bare columns.
namespace ArabicStretchedStarts {

// Each word in `words` whose first letter (on its right) or last (on its left) has a box wider
// than `region`'s letter height, where the line's ink from the word's other letters on leaves a
// word space (a quarter of that height) before the box's far edge, has the letter's box end at
// that space, and the word's box with it. A letter box lying all on the ink past the space keeps
// a sliver.
void cut(const TextRegion& region, std::vector<RecognizedWord>& words);

} // namespace ArabicStretchedStarts
} // namespace kelvora
