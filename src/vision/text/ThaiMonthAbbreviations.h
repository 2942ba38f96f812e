#pragma once

#include <string_view>
#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora {

// A day of the month is followed by its month's abbreviation, a letter or two with their stops
// ("8 ก.ย.", "2 มิ.ย."). A serif or looped face draws yo yak's loop and tail as kho khai's, and
// sara i's short stroke as sara ii's ("ก.ข.", "มี.ย."), where the ink tells them apart by a hair.
// Twelve abbreviations are all that stands after a day: a word that reads as none of them but as
// exactly one with such a letter or mark swapped for its look-alike is that one.
class ThaiMonthAbbreviations {
public:
    // Whether `text` is one of the twelve months' abbreviations, stops and all.
    static bool isMonth(std::string_view text);

    // Mends each word of `label` right after a day's figures.
    static void mend(std::vector<RecognizedWord>& label);
};

} // namespace kelvora
