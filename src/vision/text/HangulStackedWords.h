#pragma once

#include <vector>

struct Pix;

#include "vision/text/TextRegionDetector.h"

namespace kelvora {

// A display word whose syllables stack a lead over a flat vowel ("뉴스": "ㄴ" over "ㅠ", "ㅅ"
// over "ㅡ") leaves a band of ground across the whole word at a large size, and the region
// finder takes the leads and the vowels for two lines, each read as jamo ("느 ㅅ", "ㅠ즈").
class HangulStackedWords {
public:
    // `regions` with each pair that stands one over the other across the same columns, nearly
    // touching, whose lower row is the flat vowels' bars, joined into one region; so is a lone
    // syllable's tail found apart under the row of its lead and flat vowel ("금").
    static std::vector<TextRegion> join(std::vector<TextRegion> regions);

    // The region finder drops a closed tail's outline at a large size as a frame ("금": "ㅁ"), and
    // keeps only the edge of its counter. `regions` with each region of one small mark that ink
    // in `gray` (8 bits per pixel, the screenshot) encloses as a counter, under another region
    // as a tail stands, grown to that ink, which `join` then takes for the tail.
    static std::vector<TextRegion> outlineCounters(Pix* gray, std::vector<TextRegion> regions);
};

}  // namespace kelvora
