#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"
#include "vision/text/TextRegionDetector.h"

struct Pix;

namespace kelvora {

// The line model reads Hebrew's geresh (׳) as a yod, a gershayim (״) as two, and a yod with
// no ascender, or a serif qof whose leg joins its bowl, as a lamed. Their ink tells them apart:
// a geresh is a short stroke, well under the height of a yod, a lamed rises above the other
// letters and a qof hangs below them.
class HebrewMarks {
public:
    // Mends the label's words as the ink of `gray` (8 bits per pixel, the screenshot) shows
    // them. In a word whose marks cannot be put one to one against its symbols (a letter of two
    // pieces: qof), only a yod is told, by the marks under its own box alone, and a geresh the
    // engine dropped after the word's last letter is put back.
    static void readFromInk(std::vector<RecognizedWord>& label, Pix* gray);

    // What a yod read over ink `mark` is, beside letters `letterHeight` tall: a geresh (U+05F3)
    // when the mark is short, or a hairline not quite as tall as a yod; else a yod.
    static const char* yodOrGeresh(const PixelRect& mark, double letterHeight);

    // Letters standing for numbers ("א׳–ה׳") read from their ink `glyphs` (left to right):
    // full-height letters, each followed (to its left) by a geresh, a short stroke at the top of
    // the line, with a dash between them. The letters are those of `read` whose boxes lie on a
    // letter's ink, one each; the geresh and the dash come from the ink. None when the ink is
    // anything else or the reading has no single letter for each letter's ink.
    static std::optional<RecognizedWord> numeralsFromInk(const std::vector<PixelRect>& glyphs,
                                                         const std::vector<RecognizedWord>& read);
    // The connected pieces of ink in `area` of `gray`, left to right, but for specks much smaller
    // than a stroke of letters `letterHeight` tall. A geresh set close to its letter is a piece of
    // its own where the region's glyphs may join them.
    static std::vector<PixelRect> inkPieces(Pix* gray, const PixelRect& area, double letterHeight);
    // Whether `glyphs` look like such letters, before reading them.
    static bool looksLikeNumerals(const std::vector<PixelRect>& glyphs);
    // How many letters, marks and dashes such ink holds; none when it is no such ink.
    static std::size_t numeralParts(const std::vector<PixelRect>& glyphs);
    // The letters' ink of such ink, right to left; none when it is no such ink.
    static std::vector<PixelRect> numeralLetters(const std::vector<PixelRect>& glyphs);

    // A number the line model read only in part ("3–7" as "7"): a word of Latin digits with the
    // region's glyphs left of it, up to the next word, that no word covers, as a region to read
    // again; none when no such glyph stands there or the region would hold under three glyphs.
    static std::optional<TextRegion> numberWithUnreadGlyphs(const TextRegion& region,
                                                            const std::vector<RecognizedWord>& words);

    // The ink of a mark between the letter after it (its middle at `left`, its ink starting at
    // `start`) and the symbol before it (its middle at `right`, its ink ending at `end`): two short
    // strokes side by side in the upper half of letters `height` tall that stand on `baseline`; their
    // box when so. A letter's parts (a lamed's ascender) go with the letter: they share its columns
    // down to the baseline, and the letters beside are looked at whole, the engine's boxes stray.
    static std::optional<PixelRect> twinStrokes(Pix* gray, int start, int left, int right, int end, int baseline, double height);

    // An opening quote the line model read as a gershayim or an asterisk ("ל״פיצה", "*רשימת"):
    // a mark that starts a word or follows a one-letter prefix, with two letters or more after
    // it, whose ink is two short strokes at the top of the line, in a label that closes a quote
    // after it. It becomes the twin of the closing quote. An asterisk, or a gershayim opening the
    // word, needs no closing quote read: it becomes "“". `label`: left to right; `gray`: the
    // screenshot, 8 bits per pixel.
    static void restoreOpeningQuotes(std::vector<RecognizedWord>& label, Pix* gray);

    // The quote's closing mark, which the line model reads as an asterisk, a gershayim, a geresh
    // or a straight quote after a word's last letter ("בוקר*", "בוקר״", "בוקר׳") or leaves out:
    // after an opening quote that nothing closes, the first word on whose end, left of its last
    // letter, two short strokes stand at the top of the line ends with the closing quote.
    static void restoreClosingQuotes(std::vector<RecognizedWord>& label, Pix* gray);

    // Whether `s` is one Hebrew letter, alef to tav.
    static bool isLetter(const std::string& s);

    // Whether any word of `label` holds a Hebrew letter.
    static bool holdsLetter(const std::vector<RecognizedWord>& label);

    // Whether a word of a Hebrew line may be Hebrew letters the line model took for lower-case
    // Latin ("מתוך" as "Jinn"): Latin letters only, two at least, one of them lower-case. Codes
    // and abbreviations in these lines ("HDR", "B2") are capitals and digits.
    static bool mayBeReadAsLatin(const std::string& word);
};

} // namespace kelvora
