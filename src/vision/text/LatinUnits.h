#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora::LatinUnits {

// Whether `word` is a unit written in Latin letters whatever the script of its line ("kWh",
// "km", "GB"). `anyCase`: a line model's slip of case in a unit with small letters ("kwh")
// passes too.
bool isUnit(const std::string& word, bool anyCase = false);

// Whether `words[i]` is such a unit, in any case, beside a number of Latin digits ("7.4 kWh"):
// a word that stands, though read again in the line's own script it may spell one of its words.
// Either neighbour counts, as a right-to-left line may list a Latin run either way.
bool isUnitBesideNumber(const std::vector<RecognizedWord>& words, std::size_t i);

// Whether `words` are a figure and the unit after it, a word apart or run together ("7.4 kWh",
// "7.4kWh"), and nothing else.
bool isFigureWithUnit(const std::vector<RecognizedWord>& words);

// Whether `w` ends in a Latin digit, the number a unit after it counts.
inline bool endsWithFigure(const RecognizedWord& w) { return !w.text.empty() && w.text.back() >= '0' && w.text.back() <= '9'; }

} // namespace kelvora::LatinUnits
