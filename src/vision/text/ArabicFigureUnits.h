#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"
#include "vision/text/TextRegionDetector.h"

namespace kelvora {

// The short unit written after an Arabic-Indic number ("٣٥٠ غ", "٢٫٤ كم", "٣٨°م", "٦:٤٠ م"):
// one or two letters the line model, beside the digits it cannot read, drops or reads as Latin
// ("e", "a") or junk ("&"). The ink on the number's left, up to a word space, that no Arabic
// word covers is read again alone as Arabic; a known unit takes the place of what was read
// there. Read alone, a large letter loses its dot ("غ" as "ع"): a dot in the ink where the
// letter wants it completes the reading, and a letter read doubled ("مم") over one piece no wider
// than the digits are tall is one. Where the engine reads no unit, or reads a word of one or two
// letters over the unit's ink alone, the letter's shape read from the ink has the last word.
namespace ArabicFigureUnits {

// True for the units written this way after a number.
bool isUnit(const std::string& text);

// Reads a unit letter from the shape of the ink in a box; none where it tells no unit.
using ShapeReader = std::function<std::optional<std::string>(const PixelRect& ink)>;

// `read` reads a part of the line as Arabic, Latin barred. `words`: the line, left to right.
void readInto(const TextRegion& region, std::vector<RecognizedWord>& words,
              const std::function<std::vector<RecognizedWord>(const TextRegion&)>& read, const ShapeReader& shapeOf = {});

} // namespace ArabicFigureUnits
} // namespace kelvora
