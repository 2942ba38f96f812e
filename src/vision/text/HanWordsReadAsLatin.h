#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora {

// Where a line of Han or kana holds Latin too ("班機 CI 1172"), the Latin model of the engine's
// pair now and then takes the Han word as well and spells it in letters ("HERE CI 1172"). The
// script's own model alone reads such a word right and leaves the Latin as Latin. A word read as
// Latin letters takes the glyphs the own model reads over its place, where it reads them all
// surely as Han or kana.
class HanWordsReadAsLatin {
public:
    // Whether the line holds a word of Latin letters worth asking the own model about.
    static bool anyLatinWord(const std::vector<RecognizedWord>& words);

    // `own`: the line read by the script's own model alone. Whether any word took its glyphs.
    static bool takeOwnGlyphs(std::vector<RecognizedWord>& words, const std::vector<RecognizedWord>& own);
};

} // namespace kelvora
