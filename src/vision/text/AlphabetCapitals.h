#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora {

// The Greek and Cyrillic line models read a label's first capital, in display and sans faces,
// as a sign, a figure or a Latin letter set apart from the rest of its word ("-υπνητήρια",
// "8 έση", "n родовжити"). Where the label opens with such a lone character and the word after
// it is unknown to the dictionary, the one capital of the script (`greek`, else Cyrillic) that
// makes that word a known one takes the character's place.
class AlphabetCapitals {
public:
    using Dictionary = std::function<bool(const std::string&)>;
    static void restore(std::vector<RecognizedWord>& label, bool greek, const Dictionary& isWord);
};

} // namespace kelvora
