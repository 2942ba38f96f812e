#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora {

// The Greek line model runs short words into the next one where a face sets its word space
// tight ("σεχρήση" for "σε χρήση", "έωςτις" for "έως τις"). A word the dictionary does not know
// is cut after a final sigma inside it, which only ends a word, where either part is a known
// word; else where the gap between two letters stands plainly wider than its other letter gaps
// and both parts are known words.
class GreekWordSpaces {
public:
    using Dictionary = std::function<bool(const std::string&)>;
    static void mend(std::vector<RecognizedWord>& label, const Dictionary& isWord);
};

} // namespace kelvora
