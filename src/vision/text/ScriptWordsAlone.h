#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"
#include "vision/text/ScriptPreference.h"

namespace kelvora {

// A word of a Greek or Cyrillic line that the line model read as Latin ("από" as "arto", "χλμ."
// as "XAU.") reads right alone with Latin barred, but the engine rates that word low for the
// stray bracket or stop it adds at its ends, though it is sure of every glyph. Judged by its
// glyphs, with the strays shed, it is the line's word where the Latin was small letters no
// dictionary knows and the dictionary knows it (three letters or more), or, where the Latin
// was in doubt and abbreviated with a stop after a figure, where it is a unit in the line's
// small letters with its stop (Latin units take none: "bpm").
class ScriptWordsAlone {
public:
    using Dictionary = std::function<bool(const std::string&)>;
    // `readAlone` reads a word's ink alone with Latin letters barred.
    using ReadAlone = std::function<std::vector<RecognizedWord>(const RecognizedWord&)>;

    static void readInto(std::vector<RecognizedWord>& words, ScriptPreference::Script lineScript, const Dictionary& isWord,
                         const ReadAlone& readAlone);
};

} // namespace kelvora
