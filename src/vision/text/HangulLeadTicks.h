#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// The line model loses the short tick over the bar of a "ㅊ" lead in small type and reads the
// syllable with "ㅈ" ("충전소" as "중전소", "도착" as "도작"): the two leads differ in that tick
// alone. The screenshot still holds it, in the columns of the bar's middle, above the bar.
class HangulLeadTicks {
public:
    using Dictionary = std::function<bool(const std::string&)>;

    // Each syllable of `label` led by "ㅈ" whose ink in `gray` (8 bits per pixel, the screenshot)
    // stands a tick over the middle of its first bar becomes the syllable led by "ㅊ", unless
    // `isWord` knows the word, or its syllables up to the change, as read and not as they would
    // become: a bold face's vowel strokes can rise beside the bar like a tick ("삭제하고").
    static void restore(std::vector<RecognizedWord>& label, Pix* gray, const Dictionary& isWord);

    // Whether the ink of the syllable in `box` holds such a tick.
    static bool hasTickOverBar(Pix* gray, const PixelRect& box);
    // Whether the ink of the syllable in `box` is topped by a lead's bar, the one stroke a "ㅈ"
    // has over a "ㅅ" ("조회" read "소회").
    static bool hasBarOnTop(Pix* gray, const PixelRect& box);
};

} // namespace kelvora
