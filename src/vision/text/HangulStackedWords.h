#pragma once

#include <vector>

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
};

}  // namespace kelvora
