#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// The line model takes "ㅏ" for "ㅑ" and "ㅓ" for "ㅕ" and back ("약" as "악", "연락처" as
// "연략처"): the vowels differ only in how many short ticks leave their stem, one or two. The
// screenshot still holds them, beside the rightmost tall stroke of the syllable.
class HangulVowelTicks {
public:
    using Dictionary = std::function<bool(const std::string&)>;

    // Each syllable of `label` whose vowel is one of those pairs, and whose ink in `gray`
    // (8 bits per pixel, the screenshot) shows the other's count of ticks on the vowel's side
    // of its stem, takes the other vowel; unless `isWord` knows the word as read and not as it
    // would become.
    static void restore(std::vector<RecognizedWord>& label, Pix* gray, const Dictionary& isWord);

    // The ticks on the right (`side` 1) or left (-1) of the rightmost tall stroke of the ink in
    // `box`; 0 where that stroke is not told.
    static int ticksBesideStem(Pix* gray, const PixelRect& box, int side);
};

} // namespace kelvora
