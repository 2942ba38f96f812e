#pragma once

#include <functional>
#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// The Greek and Cyrillic line models know few Latin capitals: they read a code's "S" as a
// dollar sign and the capitals after it as digits ("SU" as "$0" or "$1"). A dollar sign's bar
// reaches above or below its S, past the glyphs beside it; a word opening with a dollar sign
// whose ink stands no taller than the rest of the word's is read alone by the Latin model, and
// becomes that reading where it is a code of Latin capitals of as many characters.
class DollarSignCodes {
public:
    // `readWithLatinModel` reads a word's ink alone with the Latin model.
    using ReadAlone = std::function<std::vector<RecognizedWord>(const RecognizedWord&)>;

    static void readInto(std::vector<RecognizedWord>& words, Pix* gray, const ReadAlone& readWithLatinModel);
};

} // namespace kelvora
