#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// A letter that joins no letter after it (an alif, dal, reh, waw) leaves a gap inside its word,
// and the line model now and then reads that gap as a word space ("الأ متعة" for "الأمتعة"),
// the alif's hamza taken for a madda besides ("الآ متعة").
class ArabicSplitWords {
public:
    using Dictionary = std::function<bool(const std::string&)>;
    // Two neighbouring Arabic words of a line of two letters or more, the right one ending in
    // such a letter, become one where the dictionary knows their letters joined (as read, or
    // with the alif that ends the right one under another of its marks) and they stand closer
    // than a word space: a quarter of the line's glyph height (`glyphHeight`) between their
    // boxes, a sixth in the line's ink (`glyphs`) there. Punctuation before the right word and
    // after the left one stays with the joined word. Where the ink shows no gap between them
    // and their letters joined are no known word, the one known word a change of dots makes of
    // them with the dots the ink (`gray`, 8 bits per pixel) shows there is taken: the engine
    // reads a piece of a word apart with other dots as readily ("ير حى" for "يرجى").
    static void join(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs, double glyphHeight,
                     const Dictionary& isWord, Pix* gray = nullptr);
};

} // namespace kelvora
