#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"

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
    // after the left one stays with the joined word.
    static void join(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs, double glyphHeight,
                     const Dictionary& isWord);
};

} // namespace kelvora
