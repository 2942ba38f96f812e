#pragma once

#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// A dash parting two clauses of a Greek or Cyrillic line ("Περιμένετε — πριν") is one long flat
// bar a word space off the words on both sides, which the line model now and then leaves out of
// its words and reads as nothing. Where the line's ink between two words read holds one such bar
// and nothing else, it is a dash of its own between them; its kind (hyphen, en or em dash) is
// told from its length by the mends of dashes set apart.
class LeftOutDashes {
public:
    // `label`: one line's words, left to right; `glyphs`: its ink marks.
    static void restore(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs);
};

} // namespace kelvora
