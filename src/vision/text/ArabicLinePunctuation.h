#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vision/text/ArabicIndicDigits.h"
#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora::ArabicLinePunctuation {

// Whether the word, or a word of the line, holds an Arabic letter.
bool holdsArabicLetter(const RecognizedWord& w);
bool holdsArabicLetter(const std::vector<RecognizedWord>& words);
// Whether the word's last symbol ends with a Latin or Arabic-Indic digit.
bool endsWithDigit(const RecognizedWord& w);
// The box of all the line's words.
PixelRect lineOf(const std::vector<RecognizedWord>& words);
// The ink marks (`ArabicIndicDigits::marks`) of the line's words' boxes grown by a third of the
// letters' height `h`.
std::vector<ArabicIndicDigits::Mark> lineMarks(const std::vector<RecognizedWord>& words, double h, Pix* gray);

// A piece of a mark's ink, with its mark.
struct Piece {
    PixelRect box;
    const ArabicIndicDigits::Mark* mark = nullptr;
};
// A comma turned half round: a small stroke about the baseline, taller than wide, with more ink
// in its lower half (its head) than in its upper one, where a Latin comma has its head. Its foot
// stands from `above` of the letters' height `h` over the baseline to 0.3 of it under.
bool isCommaShaped(const Piece& p, int baseline, double h, double above);

// The least drawn length of an em dash, in the line's letters' heights.
inline constexpr double emDashLength = 0.8;

// Reads one glyph's ink alone as a Latin capital or digit; none where it is no sure one.
using LatinGlyphReader = std::function<std::optional<std::string>(const PixelRect& ink)>;

// An Arabic comma ("،") set tight after a Latin capital or digit ("الصف F، …") sits on the
// glyph's left, and the engine reads the two as one symbol: the letter alone, a stop over both,
// or an Arabic letter (with a stop or two). Where one symbol's columns (a lone letter's word's)
// hold a comma's ink (a small stroke on the baseline, its head at its foot) with a taller glyph
// on its right, the symbol becomes that glyph, read again with `readLatin` where the engine read
// a stop or a letter, followed by the comma. `glyphHeight`: the line's
// letters' height; `gray`: 8 bits per pixel.
void splitCommasAfterLatin(std::vector<RecognizedWord>& words, double glyphHeight, Pix* gray,
                           const LatinGlyphReader& readLatin);

// A dash set a space off the words on both sides of an Arabic line, which the engine reads as a
// hyphen whatever its length (as two, "--", where it is long, or as an equals sign where it is
// thin), is told by its drawn length against the line's letters: an em dash from about their
// height on, an en dash from under half of it. A dash beside a number (a minus sign, a range)
// is left to the mends of figures.
void tellSpacedDashes(std::vector<RecognizedWord>& words, double glyphHeight, Pix* gray);

// A guillemet set against a Latin run of an Arabic line ("«صيف 2024»") takes the run's order in
// the engine's word, left to right, though it belongs to the line, right to left: one on the
// run's left closes the quote after it, one on its right opens it before it.
void placeGuillemetsBesideLatin(std::vector<RecognizedWord>& words);

// An ellipsis set tight after an Arabic word loses a dot into the last letter's ink, and the
// engine reads the two left as stops ("تكتب.."): two stops closing a word of Arabic letters,
// which no Arabic text writes, are the ellipsis.
void closeEllipses(std::vector<RecognizedWord>& words);

// The engine doubts a whole Arabic word for the ellipsis closing it ("تكتب..." at 0.3) while it
// is sure of every glyph, and the word is lost with the line's junk. A word of Arabic letters
// closed by two to four stops, each of its glyphs read surely, the letters a word `isWord` knows,
// takes its weakest glyph's confidence, the stops read as one ellipsis.
void trustWordsBeforeEllipses(std::vector<RecognizedWord>& words, const std::function<bool(const std::string&)>& isWord);
// So it doubts one for the comma closing it ("الثلاثاء،" at 0.25), which it may read as a Latin
// one: a word of two Arabic letters or more closed by a comma, each glyph read surely, the letters
// a known word, takes its weakest glyph's confidence, the comma written as the Arabic one.
void trustWordsBeforeCommas(std::vector<RecognizedWord>& words, const std::function<bool(const std::string&)>& isWord);

// A Latin number of an Arabic line ("7.4 kWh") whose decimal point the engine reads as a comma,
// as some faces draw the point as a diamond. Between Latin digits a comma hangs its tail under
// their baseline and stands taller than wide; a point does neither. Each comma so read whose
// ink is a point's becomes the point.
void restoreDecimalPoints(std::vector<RecognizedWord>& words, Pix* gray);

} // namespace kelvora::ArabicLinePunctuation
