#pragma once

#include <vector>

#include "vision/text/TextRegionDetector.h"

namespace kelvora {

// A bold display syllable that stacks its lead over its tail with the vowel's stem beside them
// ("갑": "ㄱ" over "ㅂ", "ㅏ" to the right) leaves ground all round the stem, and the region finder
// chains the stem apart from the word: the word reads with the syllable's lead and tail alone
// ("지곱"), the stem as a label of its own ("ㅣ").
class HangulDetachedVowels {
public:
    // `regions` with each region of one mark that is such a stem joined to the region it stands
    // just after: a narrow mark set tight on the word's top, at least as tall as three fifths
    // of its glyphs and ending well above its bottom, where the tail stands under the lead.
    static std::vector<TextRegion> join(std::vector<TextRegion> regions);
};

}  // namespace kelvora
