#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// A Latin unit after a number at the end of a Thai line ("7.4 kWh", "3.2 kWh") is read by the
// Thai line model as Thai letters or signs, broken into pieces ("พ" "ก", "(พ" "เท") or lost in
// part. The ink from the number to the line's end, read alone with Latin letters only, reads
// surely as the unit where Thai ink reads as nothing sure.
class ThaiTrailingLatin {
public:
    // Reads the ink under `span` with Latin letters only.
    using Reader = std::function<std::vector<RecognizedWord>(const RecognizedWord& span)>;
    using Dictionary = std::function<bool(const std::string&)>;

    // `words`: one line's words as the engine gives them; `line`: the line's box.
    static void readInto(std::vector<RecognizedWord>& words, const PixelRect& line, const Dictionary& isWord,
                         const Reader& readLetters);

    // Whether `w` is a number alone: figures, with a decimal point or comma between them.
    static bool isNumber(const std::string& w);
};

} // namespace kelvora
