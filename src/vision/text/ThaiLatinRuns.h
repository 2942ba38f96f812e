#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"
#include "vision/text/TextRegionDetector.h"

struct Pix;

namespace kelvora {

// A Latin code set among Thai words ("ประตู C7", "เที่ยวบิน TG 1172", "แถว F") is spelt by the
// Thai line model with Thai look-alikes or figures ("โ6", "67", "ก"), or left out. Capitals,
// lining figures and the ascenders of small letters stand taller than the Thai letters beside
// them, as tall as the line's figures, and each is one stroke from top to foot, where a Thai
// letter's marks stand apart over it. Where a word space parts such ink from the rest of the
// line, the Latin model reads it.
class ThaiLatinRuns {
public:
    // Reads a run's ink (`run.box`, `run.glyphs`) with the Latin model.
    using Reader = std::function<std::vector<RecognizedWord>(const TextRegion& run)>;

    // Whether `latin`, a word the Latin model read surely over such a run, is to stand for
    // `before`, what the Thai model read there: letters and figures drawn up to the capitals'
    // height, a letter among them, and no O, I or l where the Thai model read figures.
    static bool takes(const RecognizedWord& latin, const std::string& before);

    // `words`: one Thai line's words, left to right, on the ink of `region.glyphs`, in `gray`
    // (8 bits per pixel, the screenshot). Each run of such glyphs (not a number's, as "7.4") a
    // word space from the ink beside it, under no word of Latin letters or figures that reaches
    // past it, is read with `readLatin`; each word read there that `takes` stands for the words
    // over its ink (a Thai letter's box that starts before the run, a letter after other ink, is
    // that ink's, and where one reads the same as the Latin model all stay), or joins the line
    // where none was read and no word reads the same.
    static void readInto(const TextRegion& region, Pix* gray, std::vector<RecognizedWord>& words, const Reader& readLatin);
};

} // namespace kelvora
