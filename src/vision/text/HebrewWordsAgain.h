#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"
#include "vision/text/TextRegionDetector.h"

namespace kelvora {

// Short Hebrew words set with a geresh ("דק׳") throw the line model: it may read them as figures
// of uneven height ("77"), which lining figures never are, doubting them or with a tail below the
// line the line's other figures stand on. Such a word is read again alone on its ink with Hebrew
// letters only, and a sure reading stands; the geresh, read there as a yod, is told from its ink
// later (HebrewMarks).
class HebrewWordsAgain {
public:
    // The characters such a word is read again with.
    static const char* const characters;

    // Reads `part` of the line (its glyphs and box) with `characters` only.
    using Reader = std::function<std::vector<RecognizedWord>(const TextRegion& part)>;

    // `words`: one line's words as the engine gives them; lines with no Hebrew letter are left.
    static void readInto(const TextRegion& region, std::vector<RecognizedWord>& words, const Reader& read);

    // Whether `w` reads as figures alone whose glyphs stand at heights that lining figures never
    // do, and that the engine doubts or whose ink reaches below `figuresBase`, the line the
    // line's other figures stand on (a qof's or final letter's tail: figures have none).
    static bool figuresInDoubt(const RecognizedWord& w, std::optional<int> figuresBase = std::nullopt);

    // The line the sure figures among `words` stand on, none where none is read.
    static std::optional<int> figuresBase(const std::vector<RecognizedWord>& words);

    // Whether `read` is to stand for `before`: one word of two Hebrew letters or more (and
    // marks after the first), surer than `before` and sure in itself.
    static bool takes(const std::vector<RecognizedWord>& read, const RecognizedWord& before);

    // The line model also spells a Hebrew word with Latin look-alikes ("נשלח" as "N7W)"), sure
    // of them. Latin set amid Hebrew is capitals and figures, or a unit, which stand taller than
    // the Hebrew letters: a word with Latin letters none taller than the line's Hebrew letters
    // is read again with `characters` only, and a word the dictionary knows, not much doubted,
    // stands for it; for capitals and marks alone, which a face may set as tall as its Hebrew
    // letters ("RE:"), a sure one, unless a short piece of their ink hangs from the top like a
    // yod ("יום" as "OV"). A quote mark on the word's edge is left out of its ink ("ציוד”" as
    // "\"TPS"); a curly quote as tall as the letters is a letter's ink ("יום" as "oO”"). Figures,
    // with quote marks or without, whose ink hangs such a piece are read so too ("יום" as "01"),
    // and a known word stands for them even in some more doubt. A letter of a reading the
    // dictionary does not know that stands over no glyph of its own, between two that have
    // theirs, is the ink beside it read twice ("יום" as "ילום") and goes.
    using Dictionary = std::function<bool(const std::string&)>;
    static void readLookalikesInto(const TextRegion& region, std::vector<RecognizedWord>& words, const Reader& read,
                                   const Dictionary& isWord);
    // Whether `w` may be such a word, beside Hebrew letters `letterHeight` tall.
    static bool mayBeLookalikes(const RecognizedWord& w, double letterHeight);

    // The line's glyphs whose middle lies in `w`'s columns, with their box and the line's glyph
    // height: the ink to read `w` again alone.
    static TextRegion glyphsUnder(const TextRegion& region, const RecognizedWord& w);

    // The box of the glyphs of a letter's height (0.8 of `letterHeight` or more): the letters'
    // top and the line they stand on. Empty where none is.
    static PixelRect lettersBox(const std::vector<PixelRect>& glyphs, double letterHeight);
};

} // namespace kelvora
