#pragma once

#include <functional>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// Most Cyrillic small letters are small capitals in shape ("т", "н", "к"): after a capital
// whose look-alike the line model takes for Latin ("Чт" read "UT"), it reads the whole word as
// Latin capitals. A Latin capital's ink reaches the capitals' height, while such a letter's
// stands at the word's x-height: a word of a Cyrillic line read as Latin letters, opening with
// a capital and holding no glyph taller than the first, where every later letter read as a
// capital stands well below the first on its baseline, is a Cyrillic word. Read again alone
// with Latin barred, it takes that reading where it spells as many letters, all Cyrillic, its
// first a capital as the ink shows, though the engine doubts it a little alone.
class CyrillicSmallCapitalWords {
public:
    // `glyphs`: the line's marks, of which each symbol's own gives its ink; where one mark holds
    // two letters (a bold face's touching pair), the engine's box of each letter does.
    static bool readAsLatinCapitals(const RecognizedWord& w, const std::vector<PixelRect>& glyphs);

    // A serif face joins a capital to the small capital after it ("Вт"), and the engine's
    // boxes of the two then overlap: the case stage cannot measure either, and a word read in
    // Cyrillic capitals keeps them. Where the word's marks are one per symbol, in order, a later
    // letter whose small form has its capital's shape, standing on the first's baseline with its
    // top well below the first's, is that small letter ("ВТ," for "Вт,").
    static void lowerSmallCapitals(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs);

    // `readAlone` reads a word's ink alone with Latin letters barred.
    using ReadAlone = std::function<std::vector<RecognizedWord>(const RecognizedWord&)>;
    static void readInto(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs, const ReadAlone& readAlone);
};

} // namespace kelvora
