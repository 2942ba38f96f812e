#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// The Chinese and Japanese line models read two words of Latin letters and figures on a line of
// Han as one where the face sets its word space narrow ("4K HDR" as "4KHDR", "4G LTE" as
// "4GLTE"). The word's own ink tells the space: its glyphs part there plainly wider than anywhere
// else between them.
class HanLatinSpaces {
public:
    // Each word of four Latin letters and figures or more (any signs after them aside, a clause's
    // comma) whose ink (`glyphs`, the line's) parts once by a fifth of its height or more, half as
    // wide again as anywhere else between its glyphs and wider by a tenth of its height, takes a
    // space there, where two of its symbols at least stand on either side and a letter beside it (a
    // figure "1" leaves wide margins beside another figure). A box whose middle falls in the gap
    // goes to the side where figures and letters part.
    static void mend(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs);

    // Chinese sets a percent sign tight against its figure, yet the line model reads it as a
    // word of its own beside a face's wide bearings ("−15 %"). A word "%" after a word ending in
    // a digit joins it where their ink (`glyphs`) stands closer than a tenth of the sign's
    // height, far short of a space. So does the line model of an alphabet, most in a small bold
    // face, where a figure's side bearing leaves more: `widestGap`, of the sign's height.
    static void joinPercentSigns(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs,
                                 double widestGap = 0.1);

    // Where such a space parts `w`: the index of the symbol after it and its free columns
    // [first, second); nothing where the word's ink shows none.
    struct Space {
        std::size_t symbol = 0;
        std::pair<int, int> columns;
    };
    static std::optional<Space> spaceIn(const RecognizedWord& w, const std::vector<PixelRect>& glyphs);
};

} // namespace kelvora
