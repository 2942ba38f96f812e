#pragma once

#include <functional>
#include <vector>

#include "vision/text/RecognizedWord.h"
#include "vision/text/TextRegionDetector.h"

struct Pix;

namespace kelvora {

// A lone temperature ("8°", "21°"): a figure or two and a ring hanging from their top. The line
// model, with nothing around to steady it, often reads such an item as nothing at all, at every
// size; the figures read alone are read well, and the ring is told by its ink.
class DegreeFigures {
public:
    // For a short region read as nothing whose ink ends in a degree sign's ring (one closed
    // stroke hanging from the top of the glyph before it, clear of its lower half), the glyphs
    // before it all of one height: those glyphs read by `readAlone` and the sign after them,
    // where they read as one to three digits the engine is fairly sure of; else nothing.
    // With `temperatures`, a whole temperature is read so too ("−3 °C", which the Greek and
    // Cyrillic models read as nothing): a minus bar before the figures and the letter C after
    // the ring, which stands a word space off the figures or not as the ink sets it; its
    // figures are read with digits alone allowed (`figuresOnly`). On a filled key the caption's
    // ink inside it is measured.
    // `gray`: the screenshot, 8 bits per pixel.
    using Reader = std::function<std::vector<RecognizedWord>(const TextRegion&, bool figuresOnly)>;
    static std::vector<RecognizedWord> read(const TextRegion& region, Pix* gray, const Reader& readAlone,
                                            bool temperatures = false);

    // A short region read as figures alone (`words`) whose ink shows such a ring after them, one
    // glyph a figure: the ring closes them. The line model drops the ring of a light caption on
    // a filled key, whose ink is measured inside the key. Whether it closed them.
    static bool closeWithRing(std::vector<RecognizedWord>& words, const TextRegion& region, Pix* gray);
};

} // namespace kelvora
