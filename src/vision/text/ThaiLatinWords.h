#pragma once

#include <functional>
#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// The Thai line model reads the Latin letters of a code or a unit set among Thai words as
// look-alike figures or letters ("GB" as "68", "QR" as "08", "bpm" as "bom"). Read alone on its
// ink with Latin letters only, such a word reads surely as its letters, where figures read as
// nothing sure.
class ThaiLatinWords {
public:
    // Reads the ink under `w` with Latin letters only.
    using Reader = std::function<std::vector<RecognizedWord>(const RecognizedWord& w)>;

    // `words`: one line's words as the engine gives them.
    static void readInto(std::vector<RecognizedWord>& words, const Reader& readLetters);

    // A code's capital before its figures ("ประตู C7") read as a figure ("67", "07"): a "6" and a
    // "0" enclose a counter, a "C" or a "G" none, and a "G" has a spur. Where the first glyph of
    // a short run of figures (the middle dot after it aside, where it was read onto the run)
    // shows one piece of ink and no counter, at the lighter threshold too, it is the capital its
    // spur tells; `gray`: the screenshot, 8 bits per pixel.
    static void readOpenCapitals(std::vector<RecognizedWord>& words, Pix* gray);

    // A "p" or a "q" among a unit's small letters ("bpm") comes back as an "o": its ink reaches
    // well under the other letters' baseline, which an "o"'s never does, and its stem goes down
    // on the left for a "p", on the right for a "q". `gray`: the screenshot, 8 bits per pixel.
    static void restoreDescenders(std::vector<RecognizedWord>& label, Pix* gray);

    // Whether `w` may be Latin letters misread: a few figures and nothing else, or Latin letters
    // the engine doubts.
    static bool mayBeLetters(const RecognizedWord& w);

    // Whether `read` is to stand for `before`: one word of Latin letters alone, as many as
    // `before` holds characters, sure in itself and surer than `before`.
    static bool takes(const std::vector<RecognizedWord>& read, const RecognizedWord& before);
};

} // namespace kelvora
