#pragma once

#include <string>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// Puts back what the screen draws where the line model reads it the ASCII way or as a look-
// alike: a lone "I" read as "|", dashes by their drawn length ("-", "–", "—"), an apostrophe
// drawn curly as "’", an ellipsis as "…", a dollar sign read as "§", a lower-case "í" read as
// "Í" or without its accent, the space between a number and its unit ("9 h") left out. `glyphs` are the ink boxes
// of the label's marks (the detector's), which show a dash's or an apostrophe's true shape
// better than the engine's symbol boxes; empty when unknown. `gray` is the screenshot (8 bits
// per pixel) the words were read from, for the shape of marks that touch their neighbours;
// null when unknown.
void refineReadings(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs, Pix* gray = nullptr);

// A word of Greek letters in the monotonic script screens draw, its micro signs read as mu
// (`AccentMarks::toMonotonicGreek`); other words as they are.
void toGreekScreenLetters(RecognizedWord& word);

// Digits with their signs and separators and no letter: an amount, a time, a percentage
// ("-€12.99", "10:42", "71%").
bool readsAsFigure(const std::string& reading);

} // namespace kelvora
