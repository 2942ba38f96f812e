#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora {

// Signs in lines of Han and kana put after the wrong word. The engine boxes a Han glyph over
// its neighbours at times, and a sign found after the line's last glyph (an ellipsis the line
// model dropped) then ends the word of the glyph boxed widest, not the last one ("請…稍候").
class HanSignPlaces {
public:
    // The signs ending a word that stand after another word of the line, one that starts after
    // the word's first glyph and ends before the signs' middle, end the last such word instead.
    static void follow(std::vector<RecognizedWord>& words);
};

} // namespace kelvora
