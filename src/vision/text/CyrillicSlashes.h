#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// A slash between the letters of a Cyrillic unit ("уд/хв") is read by the Cyrillic line model as
// the Ukrainian "і" beside it ("удіхв"), or as a Latin "l" or "I". Those letters stand upright,
// the "і" and "i" with a dot of their own over the stem; a slash is one stroke, no dot, that
// leans right by a good share of its height. Where the ink in `gray` (8 bits per pixel, the
// screenshot) under such a letter between two Cyrillic letters is one such stroke, the slash
// is put back.
class CyrillicSlashes {
public:
    static void restore(std::vector<RecognizedWord>& label, Pix* gray);
};

} // namespace kelvora
