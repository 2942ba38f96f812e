#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"
#include "vision/text/TextRegionDetector.h"

namespace kelvora {

// The engine may read the first letters of an Arabic word and drop the rest of its ink ("الا"
// for "الأمتعة»"), or misread them ("درقاء" for "«قائمة"): the ink left unread on the word's
// left then reads alone as letters no word starts with ("تعة»", its first letter lost at the
// cut) or as Latin. Read again with the word's own ink as one, the whole word comes back.
namespace ArabicWordEnds {

using Dictionary = std::function<bool(const std::string&)>;
using Reader = std::function<std::vector<RecognizedWord>(const TextRegion&)>;

// `run`: glyphs of `region` no word covers, which read alone as `runRead`, words the dictionary
// does not know. Where a word of `words` ends within half a letter's height of the run's right
// edge, the run and that word's ink are read as one; a reading of Arabic words, all known, that
// holds as many letters as the word and the run read apart (and more than the word, where the
// dictionary knows it) takes the word's place. A run of dots alone, no glyph half a letter's
// height, is left alone. A run of one word on a word's right, its first letters, takes that
// word's place joined to it where the two spell a word the dictionary knows.
// True where it did.
bool mend(const TextRegion& region, const TextRegion& run, const std::vector<RecognizedWord>& runRead,
          std::vector<RecognizedWord>& words, const Reader& read, const Dictionary& isWord);

} // namespace ArabicWordEnds
} // namespace kelvora
