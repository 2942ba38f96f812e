#pragma once

#include <vector>

#include "vision/text/MarkedScriptWords.h"
#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// Sara u and sara uu hang apart under their letter, and the line model now and then leaves
// them out ("รูปภาพ" as "รปภาพ", which the dictionary then takes for "รบภาพ"). The ink shows
// the piece under the letter; where the letters read and the pieces on the line agree in
// number, so that the letter over it is known, the vowel is put back.
class ThaiLowerVowels {
public:
    // `pieces`: the connected pieces of the line's ink, `letters` those of them standing on the
    // line, left to right, one for each letter of `label` read on the line. Where the ink hangs
    // more vowels under the line than were read, a consonant with a piece under it and none read
    // takes sara u or sara uu, whichever alone makes the label's words fit `isWord` better than
    // read, or as well where they then fit wholly; a tie between the two is left as read.
    static void restore(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& pieces,
                        const std::vector<PixelRect>& letters, const MarkedScriptWords::Dictionary& isWord);
    // Sara u and sara uu differ in width: where the vowel read under a consonant is one and its
    // piece has the other's width, and the label's words fit `isWord` no worse, it is the other.
    static void tellApart(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& pieces,
                          const std::vector<PixelRect>& letters, const MarkedScriptWords::Dictionary& isWord);
    // Both, the pieces found in `gray` (8 bits per pixel, the screenshot) around the label.
    static void restore(std::vector<RecognizedWord>& label, Pix* gray, const MarkedScriptWords::Dictionary& isWord);
};

} // namespace kelvora
