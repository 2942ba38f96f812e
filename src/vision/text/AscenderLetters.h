#pragma once

#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// A small "l" drawn with a tail at its foot is read as a capital "L", a plain one as an "I".
// Most faces set their ascenders clearly taller than their capitals: where a label's ascenders
// ("b", "d", "h", "k") stand above its capitals, a letter read as "L" or "I" beside small
// letters, or before an apostrophe and a small letter ("I’album"), whose ink reaches the
// ascenders' top, not the capitals', is the small "l".
class AscenderLetters {
public:
    // `label`: one line's words; `glyphs`: its ink marks, of which a letter's own gives its top.
    static void mend(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs);
};

} // namespace kelvora
