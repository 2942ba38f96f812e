#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"
#include "vision/text/TextRegionDetector.h"

struct Pix;

namespace kelvora {

// The Hebrew line model may leave a short word of a line unread ("הקורסים שלי" as "הקורסים"),
// and read alone its ink still comes back in Latin look-alikes ("ow") or as nothing. Read with
// Hebrew letters only, that ink spells the word: a reading the dictionary knows, not much
// doubted, joins the line in its place.
class HebrewUnreadRuns {
public:
    using Dictionary = std::function<bool(const std::string&)>;
    // Reads `run` (its glyphs and box) with Hebrew letters only.
    using Reader = std::function<std::vector<RecognizedWord>(const TextRegion& run)>;

    // The runs of `region.glyphs` no word of `words` covers, each a short word's width at least
    // (the line's glyph height) with ink of a letter's height, standing a narrow word space
    // from the words beside it.
    static std::vector<TextRegion> runs(const TextRegion& region, const std::vector<RecognizedWord>& words);

    // `words`: one line's words in their right-to-left order; lines without a Hebrew letter are
    // left. Each run's reading of one word of two Hebrew letters or more that `isWord` knows, or
    // that its ink marks as an abbreviation (a geresh or gershayim after a letter), joins `words`
    // where it stands.
    static void readInto(const TextRegion& region, std::vector<RecognizedWord>& words, const Reader& read,
                         const Dictionary& isWord, Pix* gray);
};

} // namespace kelvora
