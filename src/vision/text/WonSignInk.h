#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// A sans face sets the won sign tight before its amount as a W whose one bar runs out past its
// sides. The line model takes its strokes for letters ("ri", "iii", "ㅣ") and the region finder
// parts them from the digits as a label of their own, which no look-alike of the sign names. The
// ink tells the sign: one mark as tall as the digits just before the amount's first digit, a bar
// across its whole width in the middle of its height, the W's strokes three apart or more below
// the bar and its two feet apart on the baseline. A minus set tight before the sign runs into its
// bar ("−₩4,750"), and is the amount's own.
class WonSignInk {
public:
    // The sign read as a word of the amount's own label ("개" "6,500") opens the amount as well.
    // `labels`: each label's words, left to right; `gray`: the screenshot, 8 bits per pixel.
    static void joinToAmounts(std::vector<std::vector<RecognizedWord>>& labels, Pix* gray);

    // A bold face runs the sign and the amount's first figure into one scrap, read as letters
    // apart from the amount or not at all, and the amount opens at its second figure or its
    // separator ("₩2,000에" as "ㅣ" ",000에"). Where a mark as tall as the amount's digits stands on
    // their baseline just before its first symbol, a barred W just before that, the sign and the
    // figure `readFigure` reads on the mark open the amount; scraps on their ink go, and the words
    // a space before the sign on its line take the amount into their label.
    using FigureReader = std::function<std::optional<std::string>(const PixelRect& ink)>;
    static void restoreEatenFigures(std::vector<std::vector<RecognizedWord>>& labels, Pix* gray, const FigureReader& readFigure);

    // A serif face's sign comes back as the yen sign ("−¥12,400"), its bars alike: in each word
    // of `label`, one before a digit whose ink is a W crossed by a bar, no Y's one stem, is the won.
    static void mendYenReadings(std::vector<RecognizedWord>& label, Pix* gray);

    // A serif face's one after the sign comes back as a letter ("Wl04,999"): in each word of
    // `label`, an "l", "I" or "|" between the sign (or a W whose ink is the barred W) and a
    // digit or separator is the one, as no amount holds a letter, and the W is the sign.
    static void readOnesAfterSigns(std::vector<RecognizedWord>& label, Pix* gray);

    // The sign's bar runs out past its strokes, which brings its ink near the syllable before it
    // and hides the word space ("취소하고 ₩92,000을"). Each word of `label` that opens with the
    // sign and knows its ink's edges keeps as its left edge the sign's first column of more than
    // the bar's band, where the bar alone stands out no farther than a fifth of the line's height.
    static void trimBarOverhangs(std::vector<RecognizedWord>& label, Pix* gray);
};

} // namespace kelvora
