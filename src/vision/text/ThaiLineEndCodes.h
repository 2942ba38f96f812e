#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// A Latin code or unit closing a Thai line ("ที่นั่ง 22A", "142 bpm") is now and then left out
// by the Thai line model: the engine's box of the last Thai letter strays onto the code's first
// glyph and nothing is read past it, or the region finder peels the code's letters, run into one
// wide mark, off the line as an icon. Its ink stands a word space after the words read; read
// alone with Latin letters and figures only, it reads surely as the code.
class ThaiLineEndCodes {
public:
    // Reads the ink under `span` with Latin letters and figures only.
    using Reader = std::function<std::vector<RecognizedWord>(const RecognizedWord& span)>;

    // The box of the glyphs of `glyphs` (the line's ink, left to right, letters `glyphHeight`
    // tall) that lie past every word of `words`, a word space after the ink before them and a
    // letter tall at least; nothing where there is no such ink.
    static std::optional<PixelRect> unreadEnd(const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs,
                                              int glyphHeight);

    // Appends the code read over that ink after the last Thai word or number of `words`, where
    // it reads as one sure word of a few Latin letters and figures across the ink. Whether it did.
    static bool readInto(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs, int glyphHeight,
                         const Reader& readCode);
};

} // namespace kelvora
