#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// Short runs of digits (a clock, a battery level, a network's "4G") are small type the line
// model misreads by shape: a colon as "1" or "0", a percent sign as "00", a "G" as "6", and it
// runs "64 %" together. Their ink tells these glyphs apart by counts no face changes: a colon is
// two dots stacked, a percent sign holds two counters set diagonally, an "8" two stacked, a "6"
// one and a "G" none.
class DigitRuns {
public:
    // The ink of one glyph: the pieces whose columns overlap, and the background they enclose.
    struct Cell {
        PixelRect box;
        std::vector<PixelRect> pieces;
        std::vector<PixelRect> holes;
    };

    // The cells of the ink of `gray` (8 bits per pixel) inside `box`, left to right; none where
    // the box shows no clear ink on a plain ground.
    // `inkShare` sets the threshold that far from the ground towards the darkest ink: thin
    // strokes of a light face fade under the halfway mark and break apart there.
    static std::vector<Cell> cells(Pix* gray, const PixelRect& box, double inkShare = 0.5);
    // The cell of `cells` a symbol's middle `x` falls in; the end where none holds it.
    static std::vector<Cell>::const_iterator cellAt(const std::vector<Cell>& cells, double x);
    // The grey values of `rect` (inside `gray`, 8 bits per pixel) row by row, with the ground
    // its border shows and the ink farthest from it; none where the two lie close.
    struct Greys {
        std::vector<std::uint8_t> px;
        int ground = 0, ink = 0;
        bool darkInk = true;
    };
    static std::optional<Greys> greys(Pix* gray, const PixelRect& rect);
    // Thresholds to try in turn: halfway, then one that keeps the faint edges of thin strokes.
    static constexpr double kInkShares[] = {0.5, 0.3};

    // What a cell's ink is beside digits `digitHeight` tall.
    static bool isColon(const Cell& cell, double digitHeight);
    static bool isPercentSign(const Cell& cell, double digitHeight);
    static bool isEight(const Cell& cell, double digitHeight);
    static bool isOpenLetter(const Cell& cell, double digitHeight);  // no counter: a "G", never a "6"
    // Whether a symbol's text is one ASCII digit.
    static bool isDigit(const std::string& symbol);
    // Whether a text holds an ASCII digit, and how many.
    static bool hasDigit(const std::string& text);
    static std::size_t digitCount(const std::string& text);
    // Whether a word's text ends in a figure of any script.
    static bool endsInFigure(const RecognizedWord& w);

    // Puts right a label that reads as a short run of digits (with a separator, a sign or a
    // letter or two) where its ink shows another glyph than the one read, and sets a percent
    // sign that stands a word space off its digits apart from them.
    static void mend(std::vector<RecognizedWord>& label, Pix* gray);

    // A percent sign closing an amount in any label ("Кешбек 5%", "−12,5%") comes back as the
    // digits of its counters ("596", "−12,590"): where the last glyph of a word that holds
    // digits has the sign's two counters set diagonally and its rings apart from the slash, the
    // digits read from that glyph are the sign. Its rings may run into the slash where the sign
    // stands well under two figures wide, or be too thin to close, and a bracket may close the
    // amount ("(86%)"). A sign the line model left out after the amount that closes the label
    // ("−15 %" read as "−15") is put back from the glyph next after its last figure, a word of
    // its own where it stands a space off. Its left ring may be read again as a counter boxed across the gap after
    // the last figure ("809%" for "80%"): a second symbol over that figure's glyph that reaches
    // into the sign's is part of the sign.
    static void restorePercentSigns(std::vector<RecognizedWord>& label, Pix* gray);
    // As above, and where `underFigureBox` a sign left out under the box of the last figure,
    // stretched on from that figure's glyph over the sign's ("15" for "15 %").
    static void restorePercentSigns(std::vector<RecognizedWord>& label, Pix* gray, bool underFigureBox);
    // A percent sign the line model left out after an amount that closes the label is ink no
    // symbol reads, where the locale's currency sign is put in ("+12,4 %" as "+12,4 €"): a lone
    // currency sign closing the label just after a figure or a word ending in one, whose ink
    // draws a percent sign, is that sign.
    static void restorePercentSignsTakenForCurrency(std::vector<RecognizedWord>& label, Pix* gray);
    // Whether a glyph's ink, closing digits `digitHeight` tall whose narrowest full figure is
    // `digitWidth` wide (0 when none), is a percent sign: two counters set diagonally, or a tall
    // slash between a piece high on its left and one low on its right.
    static bool looksLikePercentSign(const Cell& sign, double digitHeight, double digitWidth);

    // A plus sign opening an amount ("+1 305 ₴") comes back as a digit or two ("11 305"), or is
    // left out under the first digit's box ("+2,8%" as "2,8%"): the first glyph of a label's
    // first word, read as digits or under the first digit's box, whose ink is one piece with no
    // counter, about as wide as tall and clear of both the digits' top and their baseline, is
    // the sign.
    static void restoreLeadingPlus(std::vector<RecognizedWord>& label, Pix* gray);
    // Whether the first cell of `ink` is such a plus sign beside the digits of the cells after it.
    static bool opensWithPlusInk(const std::vector<Cell>& ink);

    // A clock's colon read as a stop or a figure in a label of words ("Δευ, 8 Σεπ · 7.15", "오후
    // 8830"): a stop or figure between an hour of one or two digits and two digits of minutes,
    // whose ink is two dots stacked, is the colon; a decimal mark's one dot and figures stay.
    // Each end of a range read as one word ("9900–18:00") is such a time of its own.
    static void restoreClockColons(std::vector<RecognizedWord>& label, Pix* gray);

    // A minus sign opening an amount is left out under the first digit's box ("−4,75 €" read as
    // "4,75 €"): a flat bar across the middle of the digits' height, unread and set close before
    // the first digit of the label's first word, is the sign; a minus where it runs as long as
    // an en dash, else a hyphen. Read as an equals sign before the first digit ("=3 °C"), the
    // sign is a minus where its ink is that one bar.
    static void restoreLeadingMinus(std::vector<RecognizedWord>& label, Pix* gray);
    // As above, and where `beforeCurrencySigns` a bar left out under the box of a currency sign
    // opening the amount ("$4.75" for "−$4.75", "R$ 64,99" for "−R$ 64,99").
    static void restoreLeadingMinus(std::vector<RecognizedWord>& label, Pix* gray, bool beforeCurrencySigns);

    // The line models of several scripts have no degree sign: after digits it comes back as a
    // look-alike ("18?", "18*", "18\"", "185") or is left out. A ring beside the last digit (on
    // its right, or on the first digit's left in a right-to-left line), hanging from the digits'
    // top and a third or so of their height, is the sign whatever was read there; where it stands
    // a word space off the digits ("-2 °C"), it starts a word of its own.
    static void restoreDegreeSigns(std::vector<RecognizedWord>& label, Pix* gray);

    // An ordinal indicator after a letter ("nº", "n.º") comes back as a degree sign or a digit
    // ("n°", "n.2"): a ring raised off the letter's baseline, underlined or not, closing a word
    // after a Latin letter (and a stop), is the indicator. After a number ("1.º", "1º") it comes
    // back as a degree sign or a digit or is left out, its stop read as a comma or not ("1,2"): in
    // a label of no other script than Latin, a raised ring closing the number after its stop,
    // underlined right after it, or drawn as a letter o (an outline or counter plainly taller than
    // wide, or rising above the figures), is the indicator.
    static void restoreOrdinalIndicators(std::vector<RecognizedWord>& label, Pix* gray);
    // As above, the indicator after a number only `afterNumbers`: a language that writes none
    // there draws a degree sign, whose ring some faces set taller than wide ("8°").
    static void restoreOrdinalIndicators(std::vector<RecognizedWord>& label, Pix* gray, bool afterNumbers);
    // Whether one of `languages` (Tesseract codes joined by "+") writes an ordinal indicator
    // after a number ("1.º", "2º").
    static bool writesOrdinalsAfterNumbers(const std::string& languages);
    // Whether one of `languages` sets a percent sign a narrow space off its figure ("23 %").
    static bool spacesPercentSigns(const std::string& languages);

    // A degree sign's ring beside the digit it follows (on that digit's left where `onTheLeft`):
    // one closed stroke about as wide as tall, a fifth to a little over half the digit's height,
    // its top near the digit's top.
    static bool isDegreeRing(const Cell& ring, const PixelRect& digit, bool onTheLeft);
    // A minus sign's ink before the digit it opens: one flat bar across the middle of the
    // digit's height, set close before it; `thickness` at most that share of the digit's height.
    static bool isMinusBar(const Cell& bar, const PixelRect& digit, double thickness = 0.2);
    // The sign such a bar draws: "−" at least 0.6 of the digit's height wide, "-" shorter; empty
    // where the bar is no minus.
    static std::string minusSignOf(const Cell& bar, const PixelRect& digit, double thickness = 0.2);

    // A figure and the unit or word beside it, read as one word where the screen sets them a
    // space apart ("2.4km", "15h", "8GB", "12,4%"): the ink between a digit and a Latin, Cyrillic
    // or Greek letter (either order) or a percent sign after it, or a colon opening the word or ending its letters ("Livraison :14 h"),
    // that stands a word space apart, and wider than the word's other gaps, parts them. A narrow
    // figure ("1") keeps the rest of its cell beside it, so that ordinals and units set tight
    // ("1st", "5km") stay one word. On a `greekLine` an ordinal's ending read in the Latin
    // look-alikes of its letters ("1n" for "1η") stays too.
    static void splitAtWordSpaces(std::vector<RecognizedWord>& label, Pix* gray);
    static void splitAtWordSpaces(std::vector<RecognizedWord>& label, Pix* gray, bool greekLine);

    // A decimal or group mark between two figures that the line model left out ("7,4" read as
    // "74"): a lone small mark on the figures' baseline between two digits read side by side,
    // under no symbol, is the mark; a comma where it runs below the baseline, else a stop.
    static void restoreDecimalMarks(std::vector<RecognizedWord>& label, Pix* gray);

    // A group space inside an amount the line model ran together ("2 310,57" read as "2310,57"),
    // where a narrow figure or a stretched box hides it from the symbols' pitch: between two
    // digits read alone on their glyphs, ink a word space apart and twice as wide as the
    // amount's other gaps between figures (a narrow figure's own advance not counted), with
    // three digits after it up to the amount's end or its decimal mark, parts the word.
    static void restoreGroupSpaces(std::vector<RecognizedWord>& label, Pix* gray);

private:
    // The mends above on the cells of one threshold; whether they changed the label. Word spaces
    // are measured only where `spacing`: the lighter threshold's bolder ink moves the gaps.
    static bool mendFromInk(std::vector<RecognizedWord>& label, const std::vector<Cell>& ink, bool spacing);
    static bool restoreDegreeSignsFromInk(std::vector<RecognizedWord>& label, const std::vector<Cell>& ink, bool rightToLeft);
};

} // namespace kelvora
