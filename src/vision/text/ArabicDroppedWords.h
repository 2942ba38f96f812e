#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora {

// An Arabic line read again at another glyph height may read its known words surely and leave
// out a word the first reading read over its own ink, one letter off ("إيقاف التشفيل" read again
// as "إيقاف"). That reading scores higher by its known share; the word left out is kept aside,
// to come back where nothing better is read over its ink later (a mend of its letters may still
// make it right, a scrap read raw there never does).
class ArabicDroppedWords {
public:
    // Keeps in `dropped` the words of `before`, a reading `after` replaced, that stand clear of
    // every box of `after`: Arabic words read fairly surely. Words already kept that `after`
    // reads over go.
    static void keep(std::vector<RecognizedWord>& dropped, const std::vector<RecognizedWord>& before,
                     const std::vector<RecognizedWord>& after);

    // Each kept word within the line's box (`line`) whose box the boxes of `words` (right to
    // left) span less than half of comes back among them in its place, the words within its box
    // giving way to it.
    static void restore(std::vector<RecognizedWord>& words, const std::vector<RecognizedWord>& dropped,
                        const PixelRect& line);
};

} // namespace kelvora
