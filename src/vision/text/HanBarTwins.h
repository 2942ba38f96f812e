#pragma once

#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// The line model mixes up Han glyphs that differ only by a bar across them ("口" read "日", "土"
// read "圭", "天" read "大", "木" read "本"), in bold and serif faces above all. The ink tells them:
// the bars across a glyph (rows whose ink runs wide) and the counters it closes.
class HanBarTwins {
public:
    // A glyph's shape as the ink shows it.
    struct Shape {
        int bars = 0, counters = 0;
        bool operator==(const Shape&) const = default;
    };

    // The shape of the largest mark inside `box` of `gray` (8 bits per pixel); none where the
    // window shows no ink.
    static Shape shapeOf(Pix* gray, const PixelRect& box);

    // Each symbol read as one glyph of such a pair takes its twin where, of the line's glyphs
    // (`glyphs`) of a cell's size within a cell of its box, none has the shape of the glyph read
    // and the nearest has the twin's; or, the nearest having neither (the engine's boxes stray by
    // a glyph), just one other has.
    static void mend(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs, int glyphHeight, Pix* gray);
};

} // namespace kelvora
