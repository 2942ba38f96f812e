#pragma once

#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// Latin capitals all stand on the line, while Hebrew final letters and qof drop below it: a
// Hebrew word the line model spelt in capital look-alikes ("אובך" as "JAIN", the final kaf as
// "J") still shows the drop in its ink, where a true acronym ("HDR", "GB") shows none. No
// dictionary knows every word, so the Hebrew reading stands where its dropping letters are
// where the ink drops.
class HebrewDroppingCapitals {
public:
    // `word`: two or more Latin capitals; `glyphs`: the line's ink pieces; `glyphHeight`: the
    // line's letter height. True where a letter-sized piece under the word ends a quarter of a
    // letter or more below the line the others stand on (a final kaf falls a third at small
    // sizes; a capital J dips less, when at all).
    static bool dropsBelowLine(const RecognizedWord& word, const std::vector<PixelRect>& glyphs, int glyphHeight);

    // `hebrew`: the word read again with only Hebrew letters. True where it reads surely (0.9)
    // and every piece of ink under it that drops lies under a final letter or a qof.
    static bool readsTheDrop(const RecognizedWord& hebrew, const std::vector<PixelRect>& glyphs, int glyphHeight);

    // `hebrew`: the word read again with Hebrew letters, marks and hyphens. True where it holds a
    // mark or a hyphen between its letters, which the engine reads less surely (0.5 is enough), and
    // every piece of ink under it that drops lies under a final letter or a qof.
    static bool readsTheDropWithMarks(const RecognizedWord& hebrew, const std::vector<PixelRect>& glyphs, int glyphHeight);
};

} // namespace kelvora
