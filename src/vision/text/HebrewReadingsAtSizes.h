#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora {

// A short Hebrew caption on a button ("צ׳ק-אין") that the line model doubts at every size reads
// as nothing, though the sizes spell the same letters (its geresh as a yod or a straight quote),
// or one size spells them surely where the others read Latin capitals. The letters are what the
// ink shows: a reading two sizes agree on stands, or that one sure reading.
class HebrewReadingsAtSizes {
public:
    // The line read at its own size, every word kept however doubted.
    using FirstReader = std::function<std::vector<RecognizedWord>()>;

    // Of `atSizes` (the line's readings at other sizes, doubted words dropped) and what
    // `readFirst` gives, the reading of Hebrew words of three letters or more in all (letters,
    // their marks and hyphens) that another reading spells alike, a straight quote counting as
    // a geresh, the surer of them; or else the one such reading whose words are all sure where
    // no other reading holds a Hebrew letter. None otherwise.
    static std::optional<std::vector<RecognizedWord>> agreed(const std::vector<std::vector<RecognizedWord>>& atSizes,
                                                             const FirstReader& readFirst);
};

} // namespace kelvora
