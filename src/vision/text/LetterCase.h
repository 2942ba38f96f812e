#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"
#include "vision/text/ScriptPreference.h"

struct Pix;

namespace kelvora {

// Some letters differ from their capitals by size alone ("w" and "W", "о" and "О", "τ" and
// "Τ"), and the line model, which reads shapes, takes one for the other. Their height tells them
// apart: a small letter stands at the line's x-height, a capital reaches well above it.
class LetterCase {
public:
    // Whether the letter (one code point, UTF-8) has a small and a capital form of one shape.
    static bool sizeAlone(const std::string& letter);

    // Each such letter of the label whose ink stands at the height of the other case: a small one
    // opening a word and reaching half-way or more from the x-height to the capitals' height
    // becomes a capital, a capital inside a word hardly taller than the x-height a small letter.
    // The x-height is measured on the label's other small letters without ascenders (and the stem of
    // an "і" under its dot, "ні" for "Ні"), or, with none,
    // taken from its ascenders and other capitals ("Сб"), or with neither, from a word's first
    // capital ("НД" for "Нд"), but in a unit after a number; a capital standing at the x-height
    // measures no capital's height ("Ha" for "на"); nothing changes where it cannot be. A capital
    // opening a later word of the label at the x-height of its small letters is small too ("бронь
    // На 12"), also one read in a Latin look-alike of `lineScript` (with its word), after a word or
    // a figure ("B2 На 30"), and so is the first capital of a label of one word on a Latin
    // line ("Sex" for "sex"). A word of such capitals only whose ink stands well short of the
    // label's digits ("2,4 КМ") is a unit in small letters; of `lineScript` where it was read in
    // look-alikes of another ("KM" on a Cyrillic line). On a Latin line, such a capital opening a
    // later word whose box the engine stretched over the next letter is measured by its ink down
    // the box's middle alone, where its ink runs across its top ("Turn Off all"). A small letter
    // inside a unit after a number whose ink stands as tall as the digits is a capital ("kwh" for
    // "kWh"). A digit drawn like a
    // small letter and standing at the x-height, beside no other figure, is that letter of
    // `lineScript` ("3" for "з", "0" for "о", "4" for "ч"), and so is one run into figures that
    // stand taller, a word's space off them ("3з12" for "3 з 12"); a Cyrillic "З" alone amid a
    // sentence standing as tall as the capitals is the figure. A Latin look-alike capital inside a
    // word standing at the x-height is the small letter of `lineScript` ("xB" for "хв"). On a
    // Cyrillic line, an ordinal's ending short of its figures is small ("1-й"), and a byte unit
    // after a number is in capitals ("128 ГБ").
    // `glyphs`: the line's marks, of which a letter's own gives its height; where serifs join it to
    // its neighbours, the screenshot (`gray`, 8 bits per pixel) down its box's middle.
    static void mend(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs,
                     std::optional<ScriptPreference::Script> lineScript = std::nullopt, Pix* gray = nullptr);

    // A letter's own mark: the one mark of `glyphs` of about its height and width whose middle
    // lies in its box, or none.
    static std::optional<PixelRect> ownMark(const RecognizedSymbol& s, const std::vector<PixelRect>& glyphs);
    // Where serifs join a letter to its neighbours: the rows inked down its box's middle in
    // `gray` (8 bits per pixel), or none.
    static std::optional<PixelRect> inkDownTheMiddle(const RecognizedSymbol& s, Pix* gray);
    // A letter's or a digit's ink: its own mark, or where serifs join it, down its middle.
    static std::optional<PixelRect> inkOf(const RecognizedSymbol& s, const std::vector<PixelRect>& glyphs, Pix* gray);

    // Small letters that reach below the baseline.
    static constexpr std::u32string_view descenders =
        U"gjpqy\u0434\u0440\u0443\u0444\u0446\u0449\u03B2\u03B3\u03B6\u03B7\u03BC\u03BE\u03C1\u03C2\u03C6\u03C7\u03C8";
};

} // namespace kelvora
