#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "support/GraphemeText.h"

namespace kelvora {

// Puts a query and a reading on a common form before they are compared: Cyrillic letters that
// look like Latin letters or digits, and full-width ASCII forms, become their plain
// counterparts. Also the smart-case rule. Characters are user-perceived characters; folding
// maps each one to exactly one, so a range found in folded text maps back onto the reading.
class MatchTextFolding {
public:
    // A query of three or more characters with an uppercase one is compared with regard to case.
    static bool isSmartCaseSensitive(std::string_view query);
    // The text with look-alikes and full-width forms folded; the same text when nothing folds.
    // Callers that ignore case lower-case first, so capitals the table holds only in their small
    // form then fold too.
    static std::string normalizedForMatching(std::string_view text);
    // The range of `reading` that `range` of `folded` (folded from that reading) covers; none
    // when the two differ in length or the range lies outside the reading.
    static std::optional<text::GraphemeRange> mapRangeToReading(text::GraphemeRange range, std::string_view folded,
                                                                 std::string_view reading);
};

} // namespace kelvora
