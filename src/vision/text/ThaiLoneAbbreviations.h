#pragma once

#include <functional>
#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora {

// A day's abbreviation set large on its own ("อา.", "พฤ.") throws the Thai line model: at its
// size it reads Latin letters, figures and brackets there ("ay.", "2).", "We)."), unsure, ฤ's
// tail a bracket. Read smaller with Latin letters and figures barred, the item reads surely as
// its Thai letters and stop.
class ThaiLoneAbbreviations {
public:
    // Reads the item again with Latin letters and figures barred, its glyphs scaled to `height`
    // pixels.
    using Reader = std::function<std::vector<RecognizedWord>(double height)>;

    // Whether `words`, a lone item's, may be such an abbreviation misread: one word of a few
    // ASCII characters, a letter or figure among them, closed by a stop or a bracket that opens
    // nowhere, and doubted.
    static bool mayBeThai(const std::vector<RecognizedWord>& words);

    // Whether `read` is to stand for it: Thai letters (a consonant to three, their vowels and
    // marks) and stops alone, every word sure.
    static bool takes(const std::vector<RecognizedWord>& read);

    // The reading at the first of a few small heights that `takes` becomes the item's one word,
    // in the item's box.
    static void readInto(std::vector<RecognizedWord>& words, const Reader& readAt);
};

} // namespace kelvora
