#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora::MiddleDots {

// A middle dot between items ("6:45 · C7") that the line model reads as a look-alike ("°", "+",
// "*", a quote, a colon, a Han stop), or reads twice ("6:45: ·"), told from the screenshot once
// every other mend is done: the symbols between two glyphs cover one round, solid mark halfway up
// the label's digits and capitals (an Arabic line's Arabic-Indic figures), and no other ink. A
// zero alone, no figure beside it, is such a dot where it sits higher than a zero. They become
// one "·", a word of its own where it stands a space off the glyphs beside it. `gray` is the screenshot (8 bits per pixel).
void mend(std::vector<RecognizedWord>& words, Pix* gray);

// A middle dot the engine left out between two words of a Chinese, Greek or Cyrillic line
// ("4 人份 35 分钟", "4 порції 35 хв"): the one mark between the middles of two words' glyphs
// beside, round and solid halfway up the label's digits and capitals, a word space off the ink on
// both sides, becomes a word "·" of its own.
void restoreBetweenWords(std::vector<RecognizedWord>& words, Pix* gray);

} // namespace kelvora::MiddleDots
