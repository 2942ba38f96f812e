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
// small letters with its stop (Latin units take none: "bpm"). Where the engine doubts a glyph of
// that word alone or reads more letters than the Latin held ("Δέμα" for "Agua", "Άννα" for
// "Awa"), the whole line read with Latin barred settles it: the same letters there, over the
// Latin word, make a word the dictionary knows the line's word.
class ScriptWordsAlone {
public:
    using Dictionary = std::function<bool(const std::string&)>;
    // `readAlone` reads a word's ink alone with Latin letters barred.
    using ReadAlone = std::function<std::vector<RecognizedWord>(const RecognizedWord&)>;
    // `readLine` reads the whole line with Latin letters barred; asked once at most.
    using ReadLine = std::function<std::vector<RecognizedWord>()>;

    static void readInto(std::vector<RecognizedWord>& words, ScriptPreference::Script lineScript, const Dictionary& isWord,
                         const ReadAlone& readAlone, const ReadLine& readLine = {});
};

} // namespace kelvora
