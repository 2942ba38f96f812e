#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// A lone letter with its geresh ("ש׳") on a row of its own: the region finder may leave the
// geresh out as a speck beside the letter, and the line model, shown the wide letter alone,
// reads nothing in any mode. Shown the letter with its geresh, it reads them. The geresh, a
// short stroke hanging from the letter's top just left of it, is told from the ink, so the
// reading need only give the letter: a yod or any other mark read on the geresh becomes one.
class HebrewLoneLetters {
public:
    using Reader = std::function<std::vector<RecognizedWord>(const PixelRect& geresh)>;

    // The lone mark `letter` read as nothing: where a geresh stands beside it, the one Hebrew
    // letter `readWithGeresh` gives on the ink of both, and the geresh after it; none otherwise.
    static std::optional<RecognizedWord> read(Pix* gray, const PixelRect& letter, const Reader& readWithGeresh);
};

} // namespace kelvora
