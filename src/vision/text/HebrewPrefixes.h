#pragma once

#include <functional>
#include <vector>

#include "vision/text/RecognizedWord.h"
#include "vision/text/TextRegionDetector.h"

namespace kelvora {

// A one-letter Hebrew prefix joins a Latin word or a number with a hyphen ("ב-4K", "ל-80%").
// Right to left, it is drawn at the run's right end, hyphen first, beside the run's last word
// ("4K HDR-ב"): the line model reads that word on in Latin and takes the letter for figures
// ("HDR-2", "12–14-23"). The glyph past the hyphen is read again alone with Hebrew letters,
// and a prefix letter found there opens the run it belongs to.
class HebrewPrefixes {
public:
    // The letters that join a word as a prefix.
    static const char* const letters;
    // What the glyph is read again with: those letters and a hyphen.
    static const char* const characters;

    // Reads a glyph's ink (`glyph.box`, `glyph.glyphs`: the glyph and the hyphen before it) with
    // `characters` only.
    using Reader = std::function<std::vector<RecognizedWord>(const TextRegion& glyph)>;

    // `words`: one line's words as the engine gives them; lines with no Hebrew letter are
    // left. A word of Latin letters and figures with a hyphen, whose symbols right of it are one
    // or two figures or Latin letters on one glyph of `region` (or, run into the glyph before the
    // hyphen, on the engine's boxes of them, lower than the capitals'), becomes the prefix letter,
    // the hyphen and the rest, where that glyph reads alone as a sure prefix letter.
    static void readInto(const TextRegion& region, std::vector<RecognizedWord>& words, const Reader& read);

    // `label`: one line's words. A word that is a prefix letter, a hyphen and Latin letters or
    // figures, with Latin words or numbers next to it on its left, gives the prefix and the hyphen
    // to the leftmost of them, where the run begins ("ב-HDR" beside "4K" as "ב-4K", "HDR").
    static void joinRuns(std::vector<RecognizedWord>& label);
};

} // namespace kelvora
