#pragma once

#include <functional>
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
// than the digits are tall is one.
namespace ArabicFigureUnits {

// True for the units written this way after a number.
bool isUnit(const std::string& text);

// `read` reads a part of the line as Arabic, Latin barred. `words`: the line, left to right.
void readInto(const TextRegion& region, std::vector<RecognizedWord>& words,
              const std::function<std::vector<RecognizedWord>(const TextRegion&)>& read);

} // namespace ArabicFigureUnits
} // namespace kelvora
