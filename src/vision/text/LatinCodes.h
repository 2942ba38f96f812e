#pragma once

#include <cstddef>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"
#include "vision/text/ScriptReading.h"

struct Pix;

namespace kelvora {

// Latin codes inside lines of other scripts ("F열 7–8번", "B2 구역", "חניה באזור B2"): these
// scripts' line models know few Latin glyphs; they read a code's capitals as look-alike digits,
// and the code and the glyphs set tight beside it as one.
class LatinCodes {
public:
    // The capitals whose left side is one straight stem, for an engine's list of allowed
    // characters.
    static const char* const stemmedCapitals;

    // Whether the glyph's ink (`glyph` in `gray`, 8 bits per pixel) stands on a straight stem at
    // its left, as B, D, P or R do and no digit but a one.
    static bool standsOnStem(Pix* gray, const PixelRect& glyph);

    // Digits of a word of Latin capitals and figures, two or more, read on ink that stands on a
    // stem ("B2" as "82" or "62"): per such word, the word and those symbols. The word's glyphs
    // stand for its symbols in order; where they are fewer (small type runs a code together),
    // only the first symbol is told, on the ink from the word's start to that symbol's end.
    struct DigitsOnStems {
        std::size_t word = 0;
        std::vector<std::size_t> symbols;
    };
    static std::vector<DigitsOnStems> digitsOnStems(Pix* gray, const std::vector<RecognizedWord>& words,
                                                    const std::vector<PixelRect>& glyphs);

    // The engine's boxes on such lines drift by a glyph now and then, a code boxed on the ink
    // after its own ("場 B2" with "場" on the "B" and "B2" on the "2"). Where the line's ink
    // (`glyphs`) stands in as many columns as the line's words hold symbols, the columns stand
    // for the symbols in order: where a word of two or more capitals and figures covers other
    // columns than its symbols', every word takes its symbols'. Whether the words moved.
    static bool placeCodesOnTheirColumns(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs);

    // A syllable or Han glyph set tight after a Latin code comes back as one more Latin letter
    // ("F열" as "FS"). Latin capitals and digits stand one height; such a glyph's ink
    // (`glyphs`) stands taller than each character before it in the word, wider, and near as
    // wide as tall. Per word of Latin letters and digits ending in a letter on such ink: the
    // word, its first symbol read on that ink and the ink.
    static std::vector<ScriptReading::GlyphAfterDigits> glyphsAfterLatin(const std::vector<RecognizedWord>& words,
                                                                         const std::vector<PixelRect>& glyphs);
};

} // namespace kelvora
