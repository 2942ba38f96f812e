#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// A Greek or Cyrillic line model runs a short word into the Latin code after it ("в 4K" read as
// "вак" or "B4K", "σε 4K" as "σεδκ"), or leaves both out, and its boxes then miss the short
// word's ink. The line's marks tell them apart: between two words read, ink that parts at a word
// space into a few marks at the x-height and, after them, marks all at the capitals' height is a
// small word and a code. Where a word read there is one the dictionary does not know, or nothing
// was read there, the small marks are read alone as a word and the tall ones as a code; the
// word stands where the dictionary knows it and the code where it reads as Latin capitals and
// figures, a figure among them.
class AlphabetWordsBeforeCodes {
public:
    using Dictionary = std::function<bool(const std::string&)>;
    // Reads the line's marks `ink` (left to right) alone.
    using Reader = std::function<std::vector<RecognizedWord>(const std::vector<PixelRect>& ink)>;

    // `words`: one line, left to right; `glyphs`: its marks. `readWord` reads with Latin letters
    // barred, `readCode` with the Latin model. Whether a word and a code were put in.
    static bool readInto(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs, const Dictionary& isWord,
                         const Reader& readWord, const Reader& readCode);
};

} // namespace kelvora
