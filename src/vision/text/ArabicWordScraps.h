#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"
#include "vision/text/TextRegionDetector.h"

namespace kelvora {

// The model of an Arabic line also reads Latin letters and figures, and now and then reads one
// of the line's words as scraps of them ("الشحنة" as "d ٠. 53 |") beside the Arabic words it read
// right. Such a run, read again alone with Latin barred, reads whole.
class ArabicWordScraps {
public:
    using Dictionary = std::function<bool(const std::string&)>;
    // Reads a part of the region with `barredCharacters` barred, in the engine's modes for a
    // line: a reading per mode, its words fitted to the part's ink.
    using Reader = std::function<std::vector<std::vector<RecognizedWord>>(const TextRegion&)>;
    // Latin letters and digits, the signs an alif is taken for ("|", "!", "/") and Arabic-Indic
    // digits, which scraps of dots read as.
    static const char* const barredCharacters;

    // Runs of words (left to right) holding no Arabic word of two letters or more, on a line
    // where other words do, at least a glyph height wide, with a letter or digit and doubted by
    // the engine (under 0.85 on average) or a piece of a tall glyph it reads in part (a sure "5"
    // on the tail of "الشحنة"), no Latin code or number read fairly surely among them: each with
    // the region's glyphs under it, and the glyphs it holds a piece of. Runs over an Arabic-Indic number (`numbers`, the boxes the
    // digit reader found) stay: their figures come from that reader.
    struct Run {
        std::vector<std::size_t> words;  // indices into the words, left to right
        TextRegion part;
    };
    static std::vector<Run> scrapRuns(const TextRegion& region, const std::vector<RecognizedWord>& words,
                                      const std::vector<PixelRect>& numbers);

    // Each run read again (`read`) replaces its words with the first reading whose every word is
    // an Arabic word of two letters or more the dictionary knows (the engine's doubt aside, down
    // to 0.25), three letters at least in all, signs it barely sees left out. `numbers` is asked for only where
    // a run is found. Returns whether a run was replaced.
    static bool readInto(const TextRegion& region, std::vector<RecognizedWord>& words, const Dictionary& isWord,
                         const std::function<std::vector<PixelRect>()>& numbers, const Reader& read);
};

} // namespace kelvora
