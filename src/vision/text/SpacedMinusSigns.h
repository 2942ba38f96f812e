#pragma once

#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// A minus amid a Greek or Cyrillic sentence ("как −3°, снег") comes back as a spaced dash
// ("как — 3°, снег"). A dash between words stands as far from the word after it as from the one
// before; a minus is set tight to its figure, a word's space after the word before it. A lone
// dash after a word, whose ink (`glyphs`, the region's marks) stands less than a quarter of the
// digit's height from the figure after it and twice as far from the word before, is that
// figure's minus and joins its word.
class SpacedMinusSigns {
public:
    static void mend(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs);
};

} // namespace kelvora
