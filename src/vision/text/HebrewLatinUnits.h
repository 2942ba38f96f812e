#pragma once

#include <optional>
#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora {

// A Latin unit after a number on a Hebrew screen ("7.4 kWh"): the Hebrew line model spells its
// letters with Hebrew look-alikes and the strokes it has no letter for with slashes and brackets
// ("ח\)", "תצ\א"). No Hebrew word holds such a sign between its letters, while the Latin model
// reads the whole line as the number and its unit.
class HebrewLatinUnits {
public:
    // Whether `lineRead`, the line as read, may be such a label: Latin figures, and a word that
    // mixes Hebrew letters with a slash, backslash or bracket; no other character but the
    // number's stops.
    static bool mayBeUnitReadAsHebrew(const std::vector<RecognizedWord>& lineRead);

    // `latin`, the Latin model's reading of such a line, as the label: a number and a unit
    // known to be written in Latin, the number's figures the first reading's. The Hebrew model
    // reads Latin figures well and the Latin model may drop a stop beside look-alikes ("74"):
    // the number stands as first read. None where nothing was read first, or the Latin reading
    // is no such pair.
    static std::optional<std::vector<RecognizedWord>> numberWithUnit(const std::vector<RecognizedWord>& lineRead,
                                                                     std::vector<RecognizedWord> latin);
};

} // namespace kelvora
