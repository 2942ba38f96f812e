#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"
#include "vision/text/TextRegionDetector.h"

namespace kelvora {

// A letter standing for a number, its geresh and a comma before a Latin number ("יום ג׳, 14"):
// the Hebrew line model takes the letter for a figure of the number ("14,9") or stretches the
// comma's box over it (",14"), and the number read again then spells the letter as a figure. The
// ink tells them apart: a comma stands low, a geresh is a short stroke at the top of the line, and
// between them and the letter stand no figures.
class HebrewLettersInNumbers {
public:
    struct Found {
        std::size_t word = 0;  // the number's index in the line's words
        PixelRect letter, geresh, comma;
    };

    // The line's connected pieces of ink, read from the screenshot.
    using InkPieces = std::function<std::vector<PixelRect>()>;

    // In `words` (one line, right to left, over `region`): a word of Latin figures with a comma,
    // right of whose low ink the word's box holds nothing but a short stroke at the letters' top
    // and, right of it, one glyph of a letter's height. Where the region's glyphs hold the letter
    // alone there, having lost a geresh, `inkPieces` (when given) are looked at instead. None when
    // no word holds such ink.
    static std::optional<Found> find(const TextRegion& region, const std::vector<RecognizedWord>& words,
                                     const InkPieces& inkPieces = {});

    // Splits words[`found.word`]: the figures left of the comma stay, and the letter read as
    // `letter` (sure as `confidence`), its geresh and the comma become the word before them.
    static void split(std::vector<RecognizedWord>& words, const Found& found, const std::string& letter, float confidence);
};

} // namespace kelvora
