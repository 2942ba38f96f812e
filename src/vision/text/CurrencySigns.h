#pragma once

#include <optional>
#include <string>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// The glyphs whose middle lies in the symbol's box, left to right.
std::vector<PixelRect> glyphsUnder(const RecognizedSymbol& s, const std::vector<PixelRect>& glyphs);
// The box of the glyphs whose middle lies in the symbol's box, else the symbol's own box.
PixelRect inkUnder(const RecognizedSymbol& s, const std::vector<PixelRect>& glyphs);
// Whether any symbol the words read lies over the glyph's middle.
bool readBySomeSymbol(const PixelRect& g, const std::vector<RecognizedWord>& words);

// The lowest bottom and the greatest height of the ink under a word's digits (0 where none):
// `combined` takes each digit's glyphs as one box (its own box where none lies under it),
// else each glyph alone.
struct DigitsBand {
    int bottom = 0, height = 0;
};
DigitsBand digitsBand(const RecognizedWord& w, const std::vector<PixelRect>& glyphs, bool combined);

// Currency signs the line models have no glyph for come back as look-alikes: the rouble sign
// as "Р", the hryvnia sign as "є", the yen and won signs as "\" or "Y" and "W", the baht sign
// as "B" or wo waen, and a sign after the amount as a "2" a space off a whole amount ("3 000 2").
// Beside the digits of an amount, and nowhere else, the look-alike is the sign of the screen's
// language; an amount whose sign follows it may close a label after words ("от 3 000 ₽").
// `words`: one label, left to right; `languages`: the engine's language string ("rus+eng").
void restoreCurrencySigns(std::vector<RecognizedWord>& words, const std::string& languages);

// The currency sign the screen's locale sets after its amounts a space off them ("350 ₽"); empty
// where its sign stands before them or has no place of its own.
std::string spacedSignAfterAmounts(const std::string& languages);

// A sign's mark just before an amount's box: at most half the amount's height to its left
// (touching it a little at most), its middle within the amount's height.
bool standsJustBefore(const PixelRect& mark, const PixelRect& amount);

// The mark with the most ink whose middle lies in `box`'s columns (and rows, where
// `withinRows`), at least 8 pixels tall, and its ink as rows of its box. Where the box's right
// edge cuts a mark (a sign run into the digit after it), `cutRight` looks no further right.
struct MarkInk {
    PixelRect ink;
    std::vector<std::vector<bool>> rows;
};
std::optional<MarkInk> largestMarkUnder(Pix* gray, const PixelRect& box, bool cutRight, bool withinRows);

// The hryvnia and rouble signs also come back as a "2" or an "8" run into the amount or a space
// off it, where the amount is no whole one ("97 ₴" as "972") or words follow ("від 99 ₴ на
// місяць"). A "2" or "8" beside an amount's digits whose ink a bar crosses the whole width of,
// across the middle of its height where a "2" has only its slanting stroke and an "8" its
// waist, is the sign. The hryvnia sign also comes back as "г", which after an amount is as often
// the gram ("350 г"): it is the sign where such bars cross it. The won and yen signs come back
// as their letter look-alike ("W347/kWh"), which a Korean line may hold as a letter of its own:
// a "W" or "Y" opening an amount's digits that bars cross is the sign. `gray`: the screenshot,
// 8 bits per pixel.
void restoreBarredSignsReadAsTwo(std::vector<RecognizedWord>& words, Pix* gray, const std::string& languages);

// The line model drops a sign it has no glyph for from beside the digits it reads ("₪35.00" as
// "35.00"), or reads one whose stroke runs through it as a digit ("฿1,249" as "81,249"). In a
// label that is one amount with no sign read, the sign of the screen's locale is taken from the
// ink on its side of the digits: ink no symbol covers, about as tall as the digits and beside
// them, or a first digit whose ink reaches past the other digits' both above and below. An
// amount whose sign follows it may close a label after words. Hebrew screens set the shekel on
// either side: not found before the amount, it is looked for after it, a space off.
// `glyphs`: the line's marks.
void restoreUnreadCurrencySign(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs,
                               const std::string& languages);

// Amid words the line model drops a barred sign before an amount too ("취소하고 ₩92,000을" as
// "취소하고 92,000을"), where the language runs its sentences through sums: an amount in digit groups
// with no sign read before it, where a mark no symbol reads stands just before its first digit,
// about as tall as the digits, no narrower than one, and bars cross it, opens with the sign of
// the screen's locale. A "#" read for the sign, its bars found in the ink, or read beside it,
// becomes it. An amount whose last group is a digit short where ink no symbol reads lies a
// digit's pitch on, before the particle, gets the digit of the amount that ink matches ("₩92,00을"
// for "₩92,000을"). `glyphs`: the line's marks; `gray`: the screenshot, 8 bits per pixel.
void restoreBarredSignsAmidWords(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs, Pix* gray,
                                 const std::string& languages);

// A euro sign beside an amount on a screen of another currency comes back as that currency's
// sign, from its look-alike ("Є" read for it) or put in where it was left out ("36,00 ₽"). The
// sign is told from its ink, the screen's language only breaks ties: a currency sign or a Latin
// look-alike beside an amount's digits whose ink is a euro sign's becomes one. `gray`: the
// screenshot, 8 bits per pixel.
void readEuroSignsFromInk(std::vector<RecognizedWord>& words, Pix* gray);

// The engine runs digit groups set apart by a space into one word ("1 249,99" as "1249,99"):
// digits are set on one pitch, and two whose centres stand half a pitch further apart than that,
// with a gap between their boxes, are parted into two words.
void spaceDigitGroups(std::vector<RecognizedWord>& words);

// A minus set close to its amount ("−350") comes back as a word of its own: a lone dash opening
// the label whose ink stands less than a quarter of the digits' height from the first digit
// joins the amount's first word.
void joinCloseMinus(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs);

// A sentence wrapped just after its amount opens its next line with the amount's sign ("für
// 1,50 / € verlängern?", "di 92 / €?"), which the junk filter drops as a word of no letter or
// figure with no amount beside it. A currency sign the engine read sure as the first word of the
// line (`all`), alone or with closing marks, is kept where the words after it are kept or are all
// closing marks. `kept`: the words of `all` the filter kept, in order.
void keepLineOpeningSigns(const std::vector<RecognizedWord>& all, std::vector<RecognizedWord>& kept);

// A leading sign the region finder set apart from its amount comes back as a label of its own
// ("B" before "1,249.00"): a lone look-alike of the screen's sign just before an amount of its
// line joins the amount's first word as that sign. `labels`: each label's words, left to right.
void joinLoneCurrencySigns(std::vector<std::vector<RecognizedWord>>& labels, const std::string& languages);

// The engine runs a currency or percent sign after an amount into its digits ("12,5%") where
// the screen sets a space ("12,5 %"): a sign whose ink stands a quarter of the digits' height
// or more from the last digit's ink becomes a word of its own. A narrow last figure ("71%")
// stands amid a digit's full advance: what it leaves of it is no space. `glyphs`: the line's
// marks (the engine's symbol boxes where none lies under a symbol).
void separateSignsAfterAmounts(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs);

// So does a currency sign before an amount ("R$4,75" for "R$ 4,75") where the face sets the
// space narrow: the same gap between the sign's ink and the first digit's parts them.
void separateSignsBeforeAmounts(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs);

// The engine reads the edge of a sign closing an amount as a stop after it ("12,5%." for
// "12,5%", "₴." for "₴"): a stop after such a sign with no mark of its own is dropped.
void dropStopsInsideSigns(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs);

// The engine reads a minus sign's bar and the first digit after it as one digit ("−35" as
// "35"): a bar across the middle of the first digit's height, set apart from its ink, becomes
// a sign of its own ("-", whose length is told later).
void separateLeadingMinus(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs);

// The engine reads a decimal stop or comma and the digit after it as that one digit ("249,99"
// as "24999"): a small mark low in the digits' band, set before the digit's own ink under the
// same symbol, becomes a stop of its own (a comma where its tail tells it, below).
void separateDecimalMarks(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs);

// A digit group after a thousands comma read as a word of its own ("₩23, 100"): the engine
// takes the room beside a narrow first digit ("1", "7") for a word space. A word that ends in a
// digit and a comma joins the next where that holds three digits, nothing or separators after
// them, and its ink starts closer to the comma's than a third of a digit's height.
void joinCommaGroups(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs);

// A decimal comma between digits read as a full stop ("35.00" for "35,00"): a mark about twice
// as tall as wide whose tail reaches below the digits' baseline is a comma, also in an amount
// glued to the word after it. A comma read twice, as itself and then as a stop boxed over no
// mark of its own ("₩2,.000"), keeps the comma alone.
void mendCommasInAmounts(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs);

// A leading sign the line model has no glyph for can throw it off the digits beside it (the
// shekel sign before "35.00" reads as "0"). `amount`: the line read again without the sign's
// mark; where it is an amount and `mark` stands just before its first digit at the digits'
// height, `sign` joins it as its first symbol and true is returned.
bool joinSignMarkToAmount(std::vector<RecognizedWord>& amount, const PixelRect& mark, const std::string& sign);

// A minus sign's bar can throw the line model off the whole amount after it ("−35,00 €" read as
// nothing). True when a line's first mark is such a bar beside the mark after it.
bool opensWithMinusBar(const std::vector<PixelRect>& glyphs);

// `amount`: such a line read again without its bar. Where it is an amount (digits and their
// separators, a currency sign or its look-alike at either end) starting just after `bar`, a
// minus joins it as its first symbol ("-", whose length is told later) and true is returned.
bool joinMinusBarToAmount(std::vector<RecognizedWord>& amount, const PixelRect& bar);

} // namespace kelvora
