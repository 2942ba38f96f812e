#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora {

// Greek writes some units in Latin letters ("142 bpm", "3,2 kWh"), and the Greek line model
// spells them with the nearest letters it knows, a word of neither script ("bom", "ΚΝΝΗ",
// "πρι"). A short word after a figure, or a longer one the dictionary does not know, is read
// alone by the Latin model, and becomes the unit where that reading is one of about as many
// letters.
class GreekLatinUnits {
public:
    using Dictionary = std::function<bool(const std::string&)>;
    // `readWithLatinModel` reads a word's ink alone with the Latin model.
    using ReadAlone = std::function<std::vector<RecognizedWord>(const RecognizedWord&)>;

    static void readInto(std::vector<RecognizedWord>& words, const Dictionary& isWord, const ReadAlone& readWithLatinModel);
};

} // namespace kelvora
