#pragma once

#include <functional>
#include <vector>

#include "vision/text/MarkedScriptWords.h"
#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// The line model now and then leaves out a tone mark standing alone over its letter ("ข่าว" read
// as "ขาว", "ครู่" as "ครู"), most often where mai ek stands well clear of the letter's top; or
// reads one over a vowel where no mark stands there but a stroke of the letter's own ("ซัน" as
// "ซั้น", so so's short stroke beside mai han-akat). The ink shows how many marks stand over
// each letter: where it and the reading differ at one letter by such a tone, the ink is right.
class ThaiToneInk {
public:
    // `letters`: the pieces of ink standing on the line, left to right; `marks`: the pieces over
    // it. Where the letters read and the pieces agree in number, and every Thai letter but one
    // carries as many marks read over it as its ink shows, that one, a consonant, takes mai ek
    // where it is read with no mark under one upright stroke, and loses its tone where it is read
    // with a vowel and a tone under one flat mark; unless the label then leaves more characters
    // outside dictionary words (`isWord`), or `inkIn` (whether the screenshot shows ink in a box)
    // finds ink over the flat mark, where a tone may stand past the marks found.
    static void mend(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& letters,
                        const std::vector<PixelRect>& marks, const MarkedScriptWords::Dictionary& isWord,
                        const std::function<bool(const PixelRect&)>& inkIn = {});
    // The same, the pieces found in `gray` (8 bits per pixel, the screenshot) around the label, but
    // for the edge of a box or a rule across the line over it.
    static void mend(std::vector<RecognizedWord>& label, Pix* gray, const MarkedScriptWords::Dictionary& isWord);
};

} // namespace kelvora
