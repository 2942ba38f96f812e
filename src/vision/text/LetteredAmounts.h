#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora {

// The Greek line model reads some digits of an amount as letters they look like ("−12,40 €" as
// "-Ί240ε", "−64,99 €" as "-θ49θε"), losing its comma too. A line read as one word of two
// digits or more with a letter before its last digit and few letters in all is read again with
// only the figures' characters and the locale's sign allowed; the engine doubts any reading so
// held, so it is kept only where it is one amount that closes with the sign.
class LetteredAmounts {
public:
    // Reads the whole line again with only `characters` allowed.
    using Reader = std::function<std::vector<RecognizedWord>(const std::string& characters)>;

    // `words`: one line as read; `sign`: the locale's currency sign after amounts. Whether the
    // line was read again and taken.
    static bool readInto(std::vector<RecognizedWord>& words, const std::string& sign, const Reader& readAgain);
};

} // namespace kelvora
