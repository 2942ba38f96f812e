#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// A Greek or Cyrillic line model reads an amount and the currency sign set a space after it as
// one word it doubts ("−86₴" at 0.35), which the junk filter drops, reads the figure and leaves
// the sign out ("−86"), or reads the sign as scraps run into the figure ("−4,752@"); read with
// the amount again, the sign still pulls the reading down. Where a line's last mark stands a
// word's space off the marks before it, about as tall as they are, and no symbol read holds it
// or only digits and marks that are no letters, the marks before it are read alone: a figure
// read surely there is the line's amount, and the mark is the sign of the screen's locale (the
// engine reads the hryvnia's as a cent sign too; a euro sign is told from its ink later).
class SpacedAmountSigns {
public:
    // Reads the line's ink of `glyphs` (left to right) alone with the line model, junk dropped.
    using Reader = std::function<std::vector<RecognizedWord>(const std::vector<PixelRect>& glyphs)>;

    // `words`: one line as read, left to right (maybe nothing); `glyphs`: its marks; `sign`: the
    // locale's sign after amounts. Whether the amount and its sign were put in.
    static bool readInto(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs, const std::string& sign,
                         const Reader& readInk);
};

} // namespace kelvora
