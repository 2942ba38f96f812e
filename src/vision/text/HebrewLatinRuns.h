#pragma once

#include <functional>
#include <vector>

#include "vision/text/RecognizedWord.h"
#include "vision/text/TextRegionDetector.h"

namespace kelvora {

// The Hebrew line model may leave a run of Latin capitals out of a line altogether ("4K HDR-ב
// זמין" read as "4K", "זמין"), and read alone it still gives nothing: only the Latin model reads
// that ink. Capitals and lining figures stand taller than the Hebrew letters beside them, which
// keeps the Latin model off Hebrew words it would spell with look-alikes ("זמין" as "pnt").
class HebrewLatinRuns {
public:
    // Reads a run's ink (`run.box`, `run.glyphs`) with the Latin model.
    using Reader = std::function<std::vector<RecognizedWord>(const TextRegion& run)>;

    // `words`: one line's words in their right-to-left order; lines without two Hebrew letters
    // are left. Each run of `region.glyphs` no word covers, a word space from the words beside
    // it, with two glyphs taller than the Hebrew letters (a serif face's touching capitals, one
    // glyph 1.4 to 4.5 times as wide as tall, with their hyphen and prefix letter,
    // count as two), is read with `readLatin`; a reading of capitals and figures only, each sure
    // and taller than the line's Hebrew letters (a hyphen and one glyph may close a word: a
    // prefix letter, read again later), joins `words` in its place. A colon on the run's left
    // ("RE:", drawn ":RE") is left out of the Latin reading and closes the run's last word; it
    // marks the run as Latin, whose capitals then need stand only a little taller than the
    // middle Hebrew letter (by 5%, as a serif face's do). A word without Latin letters the line
    // model doubts (under 0.9) over such touching capitals and their colon, nothing else ("RE:"
    // as "תת:"), counts as unread where that glyph stands a little taller than the middle Hebrew
    // letter; a reading of capitals at least that tall replaces it.
    static void readInto(const TextRegion& region, std::vector<RecognizedWord>& words, const Reader& readLatin);
};

} // namespace kelvora
