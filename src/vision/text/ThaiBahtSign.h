#pragma once

#include <utility>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// The baht sign is a B crossed by a stem that stands out above and below it; the Thai line model
// reads it as "8" (or "@8") before an amount. An 8 has no such stem: its top and bottom are
// round and wide. The ink tells them apart in every face where the stem joins the B.
class ThaiBahtSign {
public:
    // Whether `piece` (the points of one piece of ink) ends in a narrow stem at its top and at its
    // bottom, a few rows deep each, inside its width.
    static bool hasStems(const std::vector<std::pair<int, int>>& piece);

    // An "8" opening an amount in `label` (with what was read beside it on the same ink) becomes
    // the baht sign where its ink in `gray` (8 bits per pixel, the screenshot) is one piece with
    // stems and figures follow it.
    static void restore(std::vector<RecognizedWord>& label, Pix* gray);

    // Between a minus and the baht sign after it ("−฿4.75") the line model reads a scrap of the
    // sign's ink as a glyph of its own ("-@฿", "—๒฿"). A symbol of `label` there, over no piece
    // of the line's `glyphs` of its own but reaching over the sign's, goes, and a word it leaves
    // empty with it.
    static void dropScrapsBeforeSign(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs);
};

} // namespace kelvora
