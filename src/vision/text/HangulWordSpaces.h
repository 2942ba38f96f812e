#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// Word spaces of a Hangul line told from the screenshot's own ink. The line finder's marks run
// the touching parts of neighbouring syllables together ("장한" one mark, the "ㅏ" of "사" with
// "용"), which puts a syllable's middle off its ink and hides or invents the fifth of a pitch a
// space adds. The pieces the screen draws, each given to the syllable nearest it, put the
// middles back where the pitch tells the spaces.
class HangulWordSpaces {
public:
    // The words of `label` (one line) joined and cut again by the pitch of their syllables'
    // ink in `gray` (8 bits per pixel, the screenshot). Left as read without Hangul or ink.
    static void mend(std::vector<RecognizedWord>& label, Pix* gray);

    // The ink of each syllable in `box` (a Hangul line's) of `gray`, left to right, kept to the
    // box's rows: the pieces the screen draws, a vowel's upright stroke that stands apart joined
    // to the piece before it. With `stemsToLeads`, also a stem the line's height after a low,
    // narrow lead alone, wherever it stands: right for the pitch, while the words' edges and
    // the mends that read a syllable's strokes keep to the pieces as drawn.
    static std::vector<PixelRect> syllableInk(Pix* gray, const PixelRect& box, bool stemsToLeads = false);

    // For each word of `label` (one line), the ink of each of its symbols from `syllableInk`,
    // where the word's box holds as many syllables as it has symbols and each lies under its
    // symbol's box; else none. The engine's boxes drift over Hangul, a syllable's onto its
    // neighbour's stem, and a mend that measures one syllable needs its own ink.
    static std::vector<std::vector<PixelRect>> symbolInk(const std::vector<RecognizedWord>& label, Pix* gray);
};

} // namespace kelvora
