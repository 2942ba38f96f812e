#pragma once

#include <string>
#include <utility>
#include <vector>

#include "vision/text/MarkedScriptWords.h"
#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// Over a vowel mark the line model takes the vowel and the tone over it for another pair that
// makes a word too ("ครั้ง" read as "ครึ้ง", which the dictionary then mends to "ครึ่ง"). The
// tone's ink tells the tones apart: mai ek is a short upright stroke, mai tho, mai tri and mai
// chattawa a hook or a cross wider than tall. Where the ink stacks a mark over a letter's vowel,
// the tone read there is one its stroke shows, with the vowel under it that the words take.
class ThaiStackedTones {
public:
    // The tones the upper of two stacked marks (`mark`, boxed) may be: mai ek for an upright
    // stroke, the other three for a wide one; none where its shape tells nothing.
    static std::u32string drawnAs(const PixelRect& mark);
    // `letters`: the pieces of ink standing on the line, left to right; `stacked`: the pairs of
    // marks one on another above it (lower, upper). A letter read with a vowel and a tone over
    // it, under a pair whose upper mark shows a tone, takes the vowel and the tone its stroke
    // allows that put the label into dictionary words (`isWord`) best, and alone so: where the
    // tone read is one the stroke allows, only if fewer characters then stand outside words;
    // where it is not, if no more do. Leaves `label` as it is unless the letters read and the
    // pieces agree in number.
    static void mend(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& letters,
                     const std::vector<std::pair<PixelRect, PixelRect>>& stacked, const MarkedScriptWords::Dictionary& isWord);
    // The same, the pieces found in `gray` (8 bits per pixel, the screenshot) around the label.
    static void mend(std::vector<RecognizedWord>& label, Pix* gray, const MarkedScriptWords::Dictionary& isWord);
};

} // namespace kelvora
