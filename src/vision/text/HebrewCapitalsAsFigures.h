#pragma once

#include <functional>
#include <vector>

#include "vision/text/RecognizedWord.h"
#include "vision/text/TextRegionDetector.h"

namespace kelvora {

// The Hebrew line model reads a run of Latin capitals as figures ("HDR-ב" as "ב-08"), one figure
// over two capitals' ink. A figure is one glyph: one whose box holds the middles of two glyphs
// set apart marks its run as something else, which the Latin model reads.
class HebrewCapitalsAsFigures {
public:
    // Reads a run's ink (`run.box`, `run.glyphs`) with the Latin model.
    using Reader = std::function<std::vector<RecognizedWord>(const TextRegion& run)>;

    // `words`: one line's words. In each word, the run of figures that holds such a figure is read
    // with `readLatin` on its glyphs; a reading of one sure word of capitals, one for each of
    // those glyphs, takes the figures' place.
    static void readInto(const TextRegion& region, std::vector<RecognizedWord>& words, const Reader& readLatin);
};

} // namespace kelvora
