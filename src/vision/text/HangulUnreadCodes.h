#pragma once

#include <functional>
#include <vector>

#include "vision/text/RecognizedWord.h"
#include "vision/text/TextRegionDetector.h"

namespace kelvora {

// The Korean line model now and then reads nothing at all on a Latin code set between Hangul and
// figures ("운송장 CJ 0482" as "운송장 0482"): the code's marks stand under no symbol's box, and the
// run mends after it take them for a stray edge of the words beside them.
class HangulUnreadCodes {
public:
    // Each run of two or more marks among `region.glyphs`, side by side and under no symbol of
    // `words` (sharing no column with any), between two symbols of the line and each as tall as
    // three quarters of the line's glyphs at the least (a syllable's jamo stand lower), is read by
    // `readLatin` (the Latin model on those marks). Where that reading spells one capital or
    // figure on each mark, a capital among them, each read surely, it becomes a word of its own
    // in its place in the line.
    static void readInto(std::vector<RecognizedWord>& words, const TextRegion& region,
                         const std::function<std::vector<RecognizedWord>(const TextRegion&)>& readLatin);
    // The line model also stretches the box of a line's last figure over the marks set after it
    // and reads nothing on them ("−3°C" as "−3"). Where the last symbol of `words` is a figure
    // whose box spans, past the mark it stands on, marks under no other symbol, those marks are
    // read by `readLatin`; where that reading spells one capital, figure, degree or percent sign
    // on each mark, each read surely, it ends the figure's word and the figure keeps its own mark.
    static void readAfterLastFigure(std::vector<RecognizedWord>& words, const TextRegion& region,
                                    const std::function<std::vector<RecognizedWord>(const TextRegion&)>& readLatin);
};

}  // namespace kelvora
