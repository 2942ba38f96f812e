#pragma once

#include <functional>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// A Hangul syllable the line model reads as a Latin letter or a digit ("팀" as "8", the "를" of
// "420MB를" as "S") keeps a syllable's size: as tall as the line's other syllables and about as
// wide, where Latin capitals and figures stand a fifth lower. The ink tells those symbols apart.
class HangulCells {
public:
    // The symbols of `words` (word, symbol) read as one Latin letter or digit whose ink among
    // `glyphs` (the line's marks) stands as tall as the line's Hangul syllables and a syllable's
    // width. None on a line of fewer than two syllables.
    struct At {
        std::size_t word, symbol;
        PixelRect ink;
    };
    static std::vector<At> latinOfSyllableSize(const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs);

    // Each such symbol takes the one syllable that `readBarred` (the line read again with Latin
    // letters and digits barred, asked only where there is such a symbol) reads surely on its ink.
    // Where that reading does not, `readCell` (the same on the symbol's ink alone, when given)
    // may: barred from a code's letters and figures, the line model reads them as signs that
    // draw the syllable beside them in ("420MB를" as "\/를", the syllable doubted). Either way the
    // symbol takes the letters and signs read on the rest of its ink with it ("에" read "0|",
    // "약" read "OF").
    static void rereadAsSyllables(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs,
                                  const std::function<std::vector<RecognizedWord>()>& readBarred,
                                  const std::function<std::vector<RecognizedWord>(const PixelRect&)>& readCell = {});
};

} // namespace kelvora
