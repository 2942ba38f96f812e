#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// The Hebrew line model may read a lone letter as two, the box of one inside the other's ("ש׳"
// as "עז׳"). Read alone, the letter's ink gives it back.
class HebrewLettersReadTwice {
public:
    struct Pair {
        std::size_t word = 0;    // its index in the line's words
        std::size_t symbol = 0;  // the first of the two symbols
        PixelRect ink;           // the glyphs under the wider one's box
    };

    // The two Hebrew letters of a word that has more symbols than `glyphs` under it,
    // the columns of the narrower within the wider's but a pixel and the wider half as wide again,
    // with their ink: the glyphs whose middles lie in the wider box, which spans most of it.
    static std::vector<Pair> find(const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs);

    // One Hebrew letter read on a pair's ink alone, with its confidence; none when it read as
    // anything else.
    using Reader = std::function<std::optional<RecognizedSymbol>(const PixelRect& ink)>;

    // Puts for each pair the letter `read` gives, sure (0.75 or more), in the two symbols' place.
    // Returns whether any word changed.
    static bool mend(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs, const Reader& read);
};

} // namespace kelvora
