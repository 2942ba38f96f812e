#pragma once

#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// The engine doubts some words of Han and kana whole ("提" of "就寝提醒" at 0 where its glyph is
// read at 0.5) and they fall out as junk, leaving a cell of the line's ink unread. An icon's
// edge read as a glyph comes back as another glyph, or elsewhere, at another size; the line's
// own glyph is read the same at the same place.
class HanDoubtedWords {
public:
    // `words`: the line's reading with its junk dropped; `readings`: the line as read at each size
    // tried, nothing dropped; `glyphs`: the line's ink. Puts back each doubted word of Han or kana
    // glyphs that two readings give alike over ink no kept word covers. Whether it put back any.
    static bool keepReadAlike(std::vector<RecognizedWord>& words, const std::vector<std::vector<RecognizedWord>>& readings,
                              const std::vector<PixelRect>& glyphs);
};

} // namespace kelvora
