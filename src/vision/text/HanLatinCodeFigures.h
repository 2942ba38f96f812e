#pragma once

#include <functional>
#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora {

// A short code of figures and capitals alone on its line of Han or kana ("5G", "5G+" in a status
// bar), which the line models of these scripts read with letters of the figures' shapes ("SG",
// "DG", "oGt") or its sign as a Han glyph of the same strokes ("5G十"). The Latin model reads the
// line alone.
class HanLatinCodeFigures {
public:
    // Whether the line's reading may be such a code misread: two to four glyphs, a Latin capital
    // among them, the rest Latin letters, figures, signs or Han glyphs, and not yet a code of
    // figures and capitals alone. Few lines are, so that no read is spent on the others.
    static bool mayBeCode(const std::vector<RecognizedWord>& words);

    // The Latin model's reading `latin` of the line becomes its reading where it is one fair word
    // of figures and capitals (and signs), glyph for glyph against the first reading: a figure
    // read stays that figure, and a Han glyph read is a sign. Whether it did.
    static bool take(std::vector<RecognizedWord>& words, std::vector<RecognizedWord> latin);

    // Where the line may be such a code, the Latin model's reading of it at its own size
    // (`readLatinAt(1.0)`), else a little smaller, taken as `take` does. Whether one was.
    static bool readInto(std::vector<RecognizedWord>& words,
                         const std::function<std::vector<RecognizedWord>(double factor)>& readLatinAt);
};

} // namespace kelvora
