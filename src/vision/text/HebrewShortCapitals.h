#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// Latin capitals and lining figures stand taller than the Hebrew letters beside them. A Hebrew
// word of letters of one height the line model spelt in capital look-alikes ("מושב" as "WIN")
// keeps the Hebrew letters' height in its ink, while the line's true codes ("C7", "22A") stand
// over it; its letters drop nowhere, so only their height tells them.
class HebrewShortCapitals {
public:
    // `words`: one line's reading; `glyphs`: its ink pieces; `glyphHeight`: its letter height.
    // True where `words[at]` is two or more Latin capitals (a closing stop or colon aside) and
    // every letter-sized piece under it stands no taller than 0.92 of the middle piece under the
    // line's words with figures, or, on a line with none, than the middle piece under its Hebrew
    // words (a pixel left to rounding).
    static bool standAsHebrewLetters(const std::vector<RecognizedWord>& words, std::size_t at, const std::vector<PixelRect>& glyphs,
                                     int glyphHeight);

    // The stops and colons closing such a word (a middle dot read with it), a word of their own
    // that keeps them on the line once its letters are read again; nothing where none close it.
    static std::optional<RecognizedWord> closingMarks(const RecognizedWord& capitals);
};

} // namespace kelvora
