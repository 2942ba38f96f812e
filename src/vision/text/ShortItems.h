#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// Lone short items (a weekday, a "Yes", a day with its full stop): a glyph or a few, set apart
// from any line. The engine reads them with nothing around to steady it, so it drops a small
// mark beside a letter or reads the whole item as nothing at a size it reads larger text at.
class ShortItems {
public:
    // Whether a region of one full-size glyph (`glyphs` left to right, `glyphHeight` its height)
    // also holds a small mark beside that glyph, not over or under it: a full stop, a geresh, an
    // apostrophe. Single-character mode reads the letter alone; such a region is a short line.
    static bool hasMarkBeside(const std::vector<PixelRect>& glyphs, int glyphHeight);

    // Whether a dot stands over the region's one full-size glyph well off its middle: the dot of
    // an "i" or "j" whose stem a serif joined to the letter before ("Di"). A letter's own accent
    // or dots stand centred over it.
    static bool hasDotOffMiddle(const std::vector<PixelRect>& glyphs, int glyphHeight);

    // Whether a region read as nothing is worth reading at other sizes: a short item, a word or
    // two (an amount, a button's caption), eight glyph heights wide at most.
    static bool worthReadingAgain(const PixelRect& box, int glyphHeight);

    // The region read again by `readAt` at other sizes (factors of the size it was read at): a
    // reading the engine is sure of is kept when another size reads the same, and so is a
    // figure that two sizes read alike; nothing when none does. Icons read as nothing at one
    // size come back at another as letters, but each size reads them as other letters.
    // `readFirst`, when given, reads the region at its first size as the engine gives it, junk
    // and all: a sure reading no other size repeats stands where that one reads the same (a
    // bold "−2" doubted at its size), and so do that one's words with a figure that the sure
    // reading runs together ("2.4km" for "2.4 km"). It is asked only then.
    using Reader = std::function<std::vector<RecognizedWord>(double factor)>;
    using FirstReader = std::function<std::vector<RecognizedWord>()>;
    static std::vector<RecognizedWord> readAtOtherSizes(const Reader& readAt, const FirstReader& readFirst = {});

    // Two digits that touch ("23" in a tight face) make one glyph, which single-character mode
    // reads as one of them (`read`). No digit is that wide: where a digit was read on a glyph
    // `box` wider than a digit, the word `readAsWord` reads is kept when it is digits only, or
    // digits and one capital after them ("5G"), two glyphs at least, and sure; none else.
    static std::optional<RecognizedWord> digitsRunTogether(const PixelRect& box, const std::vector<RecognizedWord>& read,
                                                           const std::function<std::vector<RecognizedWord>()>& readAsWord);

    // A capital and the figures set tight after it ("B4", "C12", a seat or a grid square) make one
    // glyph too, which single-character mode reads as the capital alone (`read`): where the glyph
    // `box` is wider than tall by a fifth, as no capital but a wide one is, the word `readAsWord`
    // reads is kept when it is one capital and figures, and sure; none else.
    static std::optional<RecognizedWord> capitalAndFiguresRunTogether(const PixelRect& box, const std::vector<RecognizedWord>& read,
                                                                      const std::function<std::vector<RecognizedWord>()>& readAsWord);

    // Two Latin letters or digits whose ink the mark finder ran together ("Sa", "Sí", "28") make
    // one glyph, which single-character mode reads as both, each surely (`read`): that word, when
    // the glyph `box` is as wide as two and the word is a capital and a small letter, two digits,
    // or a figure and a capital ("5G").
    // An icon or one wide letter ("W") read as two characters is seldom sure of both.
    static std::optional<RecognizedWord> twoGlyphsRunTogether(const PixelRect& box, const std::vector<RecognizedWord>& read);

    // Two Greek or Cyrillic letters run together ("Да": the foot of the Д on the а) make one glyph
    // too, which single-character mode reads as both: that word, when the engine is sure of it,
    // or, in a serif face whose joined letters leave the word doubted ("Нд"), of each letter.
    // So do a figure and a Latin capital ("3G"), each read surely.
    static std::optional<RecognizedWord> alphabetLettersRunTogether(const PixelRect& box,
                                                                    const std::vector<RecognizedWord>& read);

    // Whether single-character mode read one glyph `box`, as wide as tall at least, as two Latin
    // letters or more, each surely (`read`): on a Greek or Cyrillic screen, letters of its own
    // alphabet that the mark finder ran together and the model took for Latin ("Нд" as "Ha").
    static bool latinLettersRunTogether(const PixelRect& box, const std::vector<RecognizedWord>& read);

    // The reading of such a glyph with Latin letters barred (`own`), kept when each letter is
    // sure and they are not merely the Latin letters' look-alikes ("ОК" for "OK": a Latin code).
    // A first letter the Latin reading saw as a capital is one ("нд" for "Ha" is "Нд"): the
    // model without Latin reads a capital of the same shape as its small letter now and then.
    static std::optional<RecognizedWord> ownAlphabetLetters(const RecognizedWord& latin, const std::vector<RecognizedWord>& own);

    // A comma the engine reads at the end of a short item (`words`, over the region's ink pieces
    // `glyphs`, `glyphHeight` tall) is dropped when it stands inside the last piece, a letter's
    // full height, and no piece of its own: a foot of a "д" read as a comma. Whether it dropped one.
    static bool dropMarkInsideLastLetter(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs,
                                         int glyphHeight);

    // Whether the ink of `pix` (8 bits per pixel, dark ink on a light ground) parts at a column
    // blank under the ink's middle into two pieces, each reaching at least half the ink's
    // height, one of them much wider than the other: a letter and a narrow one beside it ("Sì",
    // "Ja"), not a letter and a stop, nor the twin halves of a "W" or an "H", nor an icon's bars.
    static bool inkPartsIntoTwoLetters(Pix* pix);

private:
    static bool isNetworkCode(const RecognizedWord& w);
};

} // namespace kelvora
