#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// A Hebrew abbreviation ("ש״ח") sets a gershayim before its last letter: two short strokes at the
// top of the line, which lead the line model to Latin ("mw"). Read again with Hebrew letters only,
// the letters come out but the strokes are lost or taken for a yod, and the dictionary knows no
// abbreviation. Where the ink shows the strokes, the gershayim is put back between the letters.
class HebrewAbbreviations {
public:
    // The twin strokes of a gershayim among `glyphs` (the word's ink, left to right, letters
    // `letterHeight` tall): two marks side by side, each short, at the top of the line, with one
    // letter's ink left of them and another's right. Their box; none when no such pair stands there.
    static std::optional<PixelRect> gershayimInk(const std::vector<PixelRect>& glyphs, double letterHeight);

    // Whether such strokes stand in the ink of `lineGlyphs` under `box`.
    static bool gershayimUnder(const PixelRect& box, const std::vector<PixelRect>& lineGlyphs, double letterHeight);

    // The glyphs to look for a gershayim under `box` in: `lineGlyphs` where they show its strokes,
    // else the connected ink of `gray` (8 bits per pixel) under `box`, where the glyph finder
    // joined the strokes to the letter beside them (a serif "ק״מ") and the ink shows them apart.
    // Empty where neither shows them.
    static std::vector<PixelRect> gershayimGlyphs(Pix* gray, const PixelRect& box, const std::vector<PixelRect>& lineGlyphs,
                                                  double letterHeight);

    // Whether `w`, a word of a Hebrew line, may be an abbreviation whose letters the line model
    // read as Latin and figures, its gershayim as a quote between them ("ק״מ" as "n\"7"): no
    // Hebrew letter, a Latin letter, and a double quote with a letter or figure on each side.
    static bool mayBeReadAsLatin(const RecognizedWord& w);

    // The line model may cut an abbreviation at its gershayim into two words of Latin letters
    // ("קוט״ש" as "vip" and "w"). Of `words` (a Hebrew line's, in any order), the Latin word just
    // left of the Latin word `words[i]` on its line, no more than `letterHeight` from it: the
    // place of the pair's other half, whose ink the caller looks at for the strokes; none where
    // no such word stands there.
    static std::optional<std::size_t> latinHalfLeftOf(const std::vector<RecognizedWord>& words, std::size_t i,
                                                      double letterHeight);

    // `hebrew`, the word read again with Hebrew letters only, as an abbreviation on the ink of
    // `lineGlyphs` (its line's, left to right) under its box:
    // the letters it read on each side of the gershayim's strokes, sure ones, two at least, with the
    // gershayim before the last (leftmost) one; a letter read on the strokes themselves goes.
    // None when the ink holds no such strokes or the letters do not stand on both sides of them.
    static std::optional<RecognizedWord> abbreviationOf(const RecognizedWord& hebrew,
                                                        const std::vector<PixelRect>& lineGlyphs, double letterHeight);

    // A Hebrew word ends in a letter's open form (מ, not ם) only as an abbreviation: in a word
    // that does, two yods or marks read between its letters and the last one ("קיימ", "ק׳ימ") are
    // the strokes of its gershayim, and become one. Whether `w` changed.
    static bool gershayimBeforeOpenEnd(RecognizedWord& w);
};

} // namespace kelvora
