#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// The Hebrew line model may read a lone letter as two, the box of one inside the other's ("ש׳"
// as "עז׳"). Read alone, the letter's ink gives it back.
class HebrewLettersReadTwice {
public:
    // One Hebrew letter read on a pair's ink alone, with its confidence; none when it read as
    // anything else.
    using Reader = std::function<std::optional<RecognizedSymbol>(const PixelRect& ink)>;

    // Puts for each pair the letter `read` gives, sure (0.75 or more), in the two symbols' place.
    // Returns whether any word changed.
    static bool mend(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs, const Reader& read);
};

} // namespace kelvora
