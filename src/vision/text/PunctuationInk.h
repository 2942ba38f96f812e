#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora::PunctuationInk {

// Puts back the punctuation of one read label that the line model folds into a look-alike or
// leaves out, decided from its ink: a range's dash set tight after a word ("3日–7日", read as a
// minus opening an amount) or between two abbreviations ("lun.–ven.", read as a hyphen), an
// ellipsis read as a stop, a bar or nothing ("…"), a double quote's height and orientation
// ("„", "“", "”" told from the straight '"' and from each other, "„" from two commas),
// an exclamation mark read as the stop under its stroke, and a corner bracket of a Han, kana or
// Hangul line read as a bar or a mark, or left out ("「", "」").
// `glyphs` are the detector's ink boxes of the label's marks; `gray` the screenshot (8 bits per
// pixel), null when unknown.
void mend(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs, Pix* gray);
// As above; on a Latin line (`latinLine`) a guillemet opening a word may be the low quote read so
// ("»Morgenlauf" for "„Morgenlauf"), its two marks on the baseline.
void mend(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs, Pix* gray, bool latinLine);

// Between two figures ("2–4 PM", "12.–14.") a range's dash reads as a hyphen or an em dash, and
// the detector often joins it to the figure after it: its length is taken from the screenshot
// (`gray`, 8 bits per pixel), the columns whose ink is one thin flat stroke between the figures.
void restoreFigureRangeDashes(std::vector<RecognizedWord>& words, Pix* gray);

// A middle dot between words ("4G · 78%") reads as a colon, a full stop, a hyphen or an
// apostrophe, or is left out. Its ink is one small round mark halfway up the label's digits and
// capitals, with no twin over or under it as a colon has, round where a hyphen is flat. Set apart
// from its neighbours, it is a word of its own; left out between two words, a space off both, it
// is put back as one, and a colon the Greek or Cyrillic model ran into the word before it for
// that dot ("Οκτ: ·") goes where its place shows no colon's ink. With the screenshot (`gray`, 8
// bits per pixel) the dot is looked for in its ink, which the detector's marks may join to a
// letter or leave out.
void restoreMiddleDots(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs, Pix* gray = nullptr);

// A dash standing a word space off the glyphs on both sides (nearly so on one) is a word of its
// own ("4 – A"), one mark however many dashes were read over it ("--"), its length to be told as
// a lone dash's; the line model often joins it to the word before ("4--"). A word the line model
// read of dashes alone over one mark is that one mark, however close a face sets it.
void separateSpacedDashes(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs);

// The box of three dots of one size in a row, evenly set, that `marks` (sorted by x) hold from
// `marks[from]` on: an ellipsis's, on a line whose letters are `lineHeight` tall; none where
// they do not.
std::optional<PixelRect> dotRunAt(const std::vector<PixelRect>& marks, std::size_t from, int lineHeight);

// Whether a symbol of `words` read as `text` lies over `run`.
bool symbolReadOver(const std::vector<RecognizedWord>& words, const PixelRect& run, const std::string& text);

// Ends `word` (holding symbols) with an ellipsis, its dots `run`, set tight after its last symbol.
void closeWithEllipsis(RecognizedWord& word, const PixelRect& run);

} // namespace kelvora::PunctuationInk
