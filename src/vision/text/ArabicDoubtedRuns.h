#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"
#include "vision/text/TextRegionDetector.h"

namespace kelvora {

// Arabic words the engine splits into a doubted Latin word and pieces around it ("الأمتعة" as
// "VI" and "متعة", "قائمة" as "Lo"): no piece reads as a word alone, so the run of pieces is
// read again as one part of the line.
class ArabicDoubtedRuns {
public:
    using Dictionary = std::function<bool(const std::string&)>;

    struct Run {
        std::size_t first = 0;  // the run's words, `first` to `last` of the line's
        std::size_t last = 0;
        TextRegion part;        // the line's glyphs under them
    };

    // The longest run of two words or more of an Arabic line (a line with an Arabic word the
    // dictionary knows) that holds a Latin word the engine doubts and is made only of such
    // words, figures, marks and Arabic words the dictionary does not know. None where the line
    // has none, or where the run would take every word of the line.
    static std::optional<Run> doubtedRun(const TextRegion& region, const std::vector<RecognizedWord>& words,
                                         const Dictionary& isWord);

    // Whether `reread` of the run holds more Arabic letters than the run's words did (its Latin
    // letters came back as Arabic ones, not as a mark beside the letters read before) and its
    // words stand over most of the run's ink (figures read as Latin are not left out).
    static bool readsMoreLetters(const std::vector<RecognizedWord>& words, const Run& run,
                                 const std::vector<RecognizedWord>& reread);
};

} // namespace kelvora
