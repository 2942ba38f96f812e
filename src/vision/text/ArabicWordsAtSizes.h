#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora {

// A short word of an Arabic line in small type, which the line's reading doubtfully took for
// Latin ("حتى" as "i>"), cut out alone may read as nothing at the line's size, Latin barred,
// where a larger or smaller size reads it whole.
class ArabicWordsAtSizes {
public:
    // The word read at a glyph height, Latin barred: its sure known words, none when that
    // size reads none.
    using Reader = std::function<std::optional<std::vector<RecognizedWord>>(double glyphHeight)>;

    // Whether the doubted Latin reading may be Arabic ink worth other sizes: it holds a small
    // letter. These lines write Latin as codes of capitals and figures ("B2", "F"), and digits
    // drawn touching read as capitals ("VE"), which the digits' own reader takes.
    static bool worthOtherSizes(const RecognizedWord& doubted);

    // The first reading at `heights` that holds as many Arabic letters as `own`, what the line's
    // size read there (a size reading fewer left some of the word's ink unread, an alif after
    // its tanwin). None when no size does.
    static std::optional<std::vector<RecognizedWord>> atOtherSizes(const std::vector<RecognizedWord>& own,
                                                                   const std::vector<double>& heights, const Reader& read);
};

} // namespace kelvora
