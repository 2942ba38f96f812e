#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// The line model now and then reads a plain line of Han glyphs as nothing at every size it is
// tried at ("繼續觀看", "继续播放" on a button), though each glyph read alone comes back surely.
// The square cells of the ink tell how many glyphs the line holds and where each one stands.
class HanUnreadLines {
public:
    // `glyphs`: the ink of a line read as nothing. Where it fills two cells or more, each cell
    // read alone (`readCell`, Latin barred) reads surely as one Han or kana glyph, and every one
    // of those glyphs stands in a word of the dictionary (an icon's cell reads as a glyph too, but
    // seldom one that makes a word with its neighbours) or is read all but surely, the glyphs as
    // one word over the cells; nothing otherwise.
    static std::optional<RecognizedWord> readCellByCell(const std::vector<PixelRect>& glyphs,
                                                        const std::function<std::vector<RecognizedWord>(const PixelRect&)>& readCell);
};

} // namespace kelvora
