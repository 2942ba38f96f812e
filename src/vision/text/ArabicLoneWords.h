#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"
#include "vision/text/TextRegionDetector.h"

namespace kelvora {

// A lone mark of an Arabic screen that its own size reads as nothing (a lam-alif "لا" in bold
// Kufi type, or small) reads at other sizes as Latin letters or digits ("y", "3") as readily as
// itself, and so does a short word of a line joined into one mark ("تم" as "pi"). Read with
// Latin barred, the short word the dictionary knows stands.
class ArabicLoneWords {
public:
    using Dictionary = std::function<bool(const std::string&)>;
    // The mark read at `factor` times the crop's size, Latin letters and digits barred.
    using Reader = std::function<std::vector<RecognizedWord>(double factor)>;

    // The first reading, at the mark's size and then at others, that is one word of two Arabic
    // letters or more the dictionary knows, read at 0.5 at least. None when no size reads so.
    static std::optional<std::vector<RecognizedWord>> knownAtSizes(const Reader& readBarred, const Dictionary& isWord);

    // Whether a line's reading is worth reading again so: its ink one letter body, the glyphs
    // beside it dots under half the line's letter height (a word of joined letters, "جمعة"), read
    // in part as Arabic letters, and as more than one word or with Latin letters (its dots as "d").
    static bool oneBodyMisread(const TextRegion& region, const std::vector<RecognizedWord>& words);
    // Such a line's reading again as its one word, over the line's box: one word of two Arabic
    // letters or more, and marks before or after them ("جمعة/", "'جمعة.") where the line's ink
    // holds no glyph beyond the body on that side for them (the body's dots read as marks). None
    // otherwise.
    static std::optional<RecognizedWord> oneBodyWord(const TextRegion& region, const std::vector<RecognizedWord>& read);
};

} // namespace kelvora
