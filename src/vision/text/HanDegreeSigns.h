#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// A degree sign in a line of Han or kana ("体感 −3°，小雪"): the line model, set to read the
// full-width marks beside it, reads its ring as a double quote, an asterisk or a question mark
// too, or in its place ("−3°"，", "−3"，", "−3°*、", "−3°?、").
class HanDegreeSigns {
public:
    // After a digit, quote marks, an asterisk or a question mark (with a degree sign or not) whose
    // ink is one ring hanging from the top of the glyph before it become the degree sign alone.
    // `gray`: the screenshot, 8 bits per pixel.
    static void mend(std::vector<RecognizedWord>& words, Pix* gray);

    // A ring left out before a temperature's unit ("21.5 C", "−3 (C"), where the engine's box of
    // the figure strays over the ring and no mend of the figures finds it there: a word of the
    // unit letter alone (after a sign or two read over the ring, or none) that follows a word
    // ending in a digit, the ink between them one ring hanging from that digit's top and set
    // tight on both sides, joins the figure with the sign before it. With `readLetter` the unit
    // word may be a kana with a sound mark that the line model read over the ring and the letter
    // ("−3°C" as "−3で"): the letter is what `readLetter` reads on its ink, a C or an F.
    using UnitLetterReader = std::function<std::optional<std::string>(const PixelRect&)>;
    static void restoreBeforeUnits(std::vector<RecognizedWord>& words, Pix* gray, const UnitLetterReader& readLetter = nullptr);
};

} // namespace kelvora
