#pragma once

#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// The line model's boxes drift over Hangul: a bracket set tight after syllables ("배터리(86%)")
// is read, but the last syllable's box lies on the bracket's ink and the figure's word starts
// after it. Read again on that word's box, the figure comes back without its bracket, and the
// syllables' boxes, each over its neighbour's ink, part the word where the ink does not.
class HangulBrackets {
public:
    // `label`: one line's words, left to right; `glyphs`: the line's marks. A closing bracket
    // after a figure that nothing opens gets its opening bracket back where the mark before the
    // figure is its mirror: as tall, on the same top, as wide give or take, taller than the
    // figure's marks. The syllables before it take their own marks again, one cell each.
    static void restoreOpening(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs);

    // An opening bracket's word after a syllable whose ink stands closer than a word space (a
    // quarter of the bracket's height) joins the syllable's word: Korean sets such a bracket tight,
    // and its mark keeps a wide margin that the line's separator would take for a space.
    static void hugSyllables(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs);

    // Both, the opening bracket first.
    static void mend(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs);
};

}  // namespace kelvora
