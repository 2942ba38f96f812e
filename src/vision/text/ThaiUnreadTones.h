#pragma once

#include <vector>

#include "vision/text/MarkedScriptWords.h"
#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// The line model now and then leaves out a tone mark standing alone over its letter ("ข่าว" read
// as "ขาว", "ครู่" as "ครู"), most often where mai ek stands well clear of the letter's top.
// Mai ek is a short upright stroke, drawn like no other mark over a letter: where the ink shows
// one over a consonant read with nothing over it, the tone was drawn.
class ThaiUnreadTones {
public:
    // `letters`: the pieces of ink standing on the line, left to right; `marks`: the pieces over
    // it. Where the letters read and the pieces agree in number, and every other Thai letter
    // carries as many marks read over it as its ink shows, the one consonant read with no mark
    // under an upright stroke takes mai ek, unless the label then leaves more characters outside
    // dictionary words (`isWord`).
    static void restore(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& letters,
                        const std::vector<PixelRect>& marks, const MarkedScriptWords::Dictionary& isWord);
    // The same, the pieces found in `gray` (8 bits per pixel, the screenshot) around the label.
    static void restore(std::vector<RecognizedWord>& label, Pix* gray, const MarkedScriptWords::Dictionary& isWord);
};

} // namespace kelvora
