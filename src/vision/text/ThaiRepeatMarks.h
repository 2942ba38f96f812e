#pragma once

#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// Paiyannoi (ฯ, closing a shortened name) and mai yamok (ๆ, repeating the word before) both
// hang a loop at the top left and run a stem down the right; the engine reads the first as the
// second ("พฤหัสฯ" as "พฤหัสๆ"). Mai yamok's stem runs on below the line, paiyannoi's stands on
// it like a letter's.
class ThaiRepeatMarks {
public:
    // Each mai yamok of `label` whose ink among `glyphs` (the line's pieces) ends on the line of
    // the letters is read as paiyannoi.
    static void mend(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs);
};

} // namespace kelvora
