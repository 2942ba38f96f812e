#pragma once

#include <cstddef>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// The line model drops the punctuation of a Thai line that stands apart from its letters: the
// stop closing an abbreviation ("พฤ.", "19:40 น."), and a middle dot or a dash between two
// phrases ("4 ที่ · 35 นาที"). Their ink is plain beside the letters, so it is read from there.
class ThaiLinePunctuation {
public:
    // Where the ink of `gray` (8 bits per pixel, the screenshot) shows a dot on the letters'
    // line just after the last Thai word of `label`, alone in its column and with nothing after
    // it, the word ends with a stop.
    static void restoreClosingStop(std::vector<RecognizedWord>& label, Pix* gray);

    // The stop closing a Thai label ("19:40 น.") may come back as a comma, or as a comma and a
    // stop, one of them boxed on the letter's ink ("น,", "น.,"). Where the last piece of the
    // line's `glyphs` lies under those signs and is one round dot on the letters' line, with
    // nothing else in its column (a comma's tail reaches below the line), the signs are the stop.
    static void readTrailingStop(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs);

    // Each glyph of the line (`glyphs`) that lies in the gap between two words of `label`, none
    // of whose symbols covers it, and is drawn as a middle dot (small, at the letters' middle) or
    // a dash (flat, at their middle; a hyphen, an en or an em dash by its length) becomes a
    // word of its own there. A word between two others read over such a dot alone as a sign
    // it resembles (an asterisk, a quote; a plus sign or an exclamation mark where `gray`, the
    // screenshot at 8 bits per pixel, shows the dot's ink solid) becomes the dot, and so does such a sign or a colon
    // read over no other ink at the end or the head of the word beside it ("ที่:", "\"35"). A dash longer than a hyphen read as a
    // hyphen ending a figure's word ("4-") becomes a word of its own after the figure. A mark
    // boxed on a middle dot is no reading of it, and a consonant opening the word after it boxed
    // there moves to the next letter's ink, the dot read before it.
    static void restoreSeparators(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs, Pix* gray = nullptr);

    // How many of the first pieces of `run` (a stretch of the line's `glyphs`, left to right) are
    // middle dots or dashes between phrases, as `restoreSeparators` tells them: read with the
    // words after them, they throw the line model off those words ("· 7:15" as "5").
    static std::size_t leadingSeparators(const std::vector<PixelRect>& run, const std::vector<PixelRect>& glyphs);

    // A middle dot or a dash between phrases may be read twice, as itself and as a sign beside
    // it ("· \" 35", "· !", "– –", "ที่\" ·"). A sign of `label` right after such a separator that
    // covers no ink of `glyphs` (the line's marks) but the separator's is that second reading, and
    // goes; so does a colon or a straight quote ending the word before it where the ink just
    // before the separator is under the word's letters.
    static void dropSeparatorsReadTwice(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs);

    // The line model reads a curly double quote at a Thai word's side as a straight one now and
    // then ("“วิ่ง…”" as "\"วิ่ง…”"), and seldom both of a pair alike. A straight double quote of
    // `label` (its words left to right) that opens a Thai word, with a closing curly quote after
    // it and no opening one between, is the opening curly quote; one that closes a Thai word
    // after an opening curly quote with no closing one between is the closing quote. So is a
    // single curly quote of that side read there ("‘วิ่ง…”"), and a low quote that closes a Thai
    // word after an opening quote, straight or curly.
    static void pairStraightQuotes(std::vector<RecognizedWord>& label);
};

} // namespace kelvora
