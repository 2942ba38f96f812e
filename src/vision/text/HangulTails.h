#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// The line model mixes up a syllable's tail among "ㄴ", "ㄹ", "ㅁ" and "ㅂ" ("고정됨" as "고정된",
// "고정될" or "고정됩", "탭" as "탬"). Under the vowel the tail stands as a mark of its own, and
// its ink tells the two that close a counter: "ㅁ" under a flat bar, "ㅂ" between two posts
// that rise over its middle bar.
class HangulTails {
public:
    enum class Shape { unknown, mieum, bieup };

    // Each syllable of `label` whose tail is read as one of those four, and whose own ink in
    // `gray` (8 bits per pixel, the screenshot) draws another closed tail, takes the tail drawn.
    static void restore(std::vector<RecognizedWord>& label, Pix* gray);

    // The shape of the tail of the syllable whose ink is in `box`; unknown where no mark of its
    // own stands under the vowel or its ink is neither of the two.
    static Shape tailShape(Pix* gray, const PixelRect& box);
};

} // namespace kelvora
