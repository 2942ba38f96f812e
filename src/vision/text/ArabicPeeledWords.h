#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"
#include "vision/text/TextRegionDetector.h"

namespace kelvora {

// An Arabic line's first or last word may stand as one mark as tall as the line or taller ("هل"
// in Naskh, its lam above the letters) and be peeled off as an icon, which loses the word.
class ArabicPeeledWords {
public:
    using Dictionary = std::function<bool(const std::string&)>;
    using Reader = std::function<std::vector<RecognizedWord>(const TextRegion&)>;

    // The region's peeled marks of a word's size (up to half again the line's height) are read
    // with the line (`read`); where every word read over them is an Arabic word of two letters
    // or more that the dictionary knows and the engine is sure of, those words join `words` and
    // the marks join the region, and where every word of that reading is such a word it replaces
    // `words` whole. Where that reading doubts them, the marks of each end are read by
    // themselves, else each mark alone, and join where every mark then reads as such words.
    // Otherwise both stay as they were. Returns whether words were taken back.
    static bool takeBack(TextRegion& region, std::vector<RecognizedWord>& words, const Dictionary& isWord,
                         const Reader& read);

    // A line whose wide end marks were peeled off and read with it again: beside them the engine
    // may read the rest better than alone. Whether the rest so read (`rest`) stands in known words
    // more than its first reading (`first`), as where that misspelt a word ("حصص" as "حخصص").
    static bool restReadsBetter(const std::vector<RecognizedWord>& rest, const std::vector<RecognizedWord>& first,
                                const Dictionary& isWord);
};

} // namespace kelvora
