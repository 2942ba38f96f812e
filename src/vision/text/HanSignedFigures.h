#pragma once

#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// A signed figure standing alone on a screen of Han or kana ("−NT$65", "−3°C") is read by the
// line model trained on those scripts, which takes the minus bar for the glyph "一" or the kana
// bar "ー": the rest of the line then looks like Latin or digits read for Han, or the bar's glyph
// takes in the mark after it too ("−3°C" as "一 3C", the degree ring read for the "3").
class HanSignedFigures {
public:
    // Whether a reading is one figure after a bar read as such a glyph: "一" or "ー" first, then
    // digits and their separators with a currency sign, its look-alike or a dollar's capitals code
    // before them ("NT$", "NTS"), or a degree sign and its unit after them. The Latin letters of
    // such a line are its code or unit, not Han misread.
    static bool isFigureAfterBar(const std::vector<RecognizedWord>& words);

    // Whether the reading may have lost the mark after a minus bar: the line's first mark (of
    // `glyphs`) is a flat bar across the middle of the next one's height, and the reading is
    // empty or its first symbol reaches from the bar over half that next mark ("−3°C" as
    // "一 3C", "−¥64.90" as "64.90" with the "6" over the bar and the sign).
    static bool barHidesNextMark(const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs);

    // `figure`: the line read again without `bar`, `before`: its reading with it. Where the
    // figure is one (as above, without the bar) that starts just after the bar and holds more
    // symbols than `before` without its first, a minus ("-", whose length is told later) joins
    // it as its first symbol and true is returned.
    static bool joinBar(std::vector<RecognizedWord>& figure, const PixelRect& bar, const std::vector<RecognizedWord>& before);
};

} // namespace kelvora
