#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// Cyrillic small letters the line model reads for a look-alike without the stroke that sets
// them apart: "д" read as "а", "ц" as "и" and "щ" as "ш" (a descender below the baseline),
// "б" as "о" (an ascender up to the capitals); serif faces' "д" as "л" and "Д" as "П" (its feet
// below the baseline), a "д" after a capital as "А", "ё" as "е" (the dots over it) and "й" as
// "и" (the breve over it), and a serif "г" as "т" (its stem at its left, not under the middle of
// its bar). The letter's own ink tells them, in every
// face: a letter whose ink falls below the baseline of the label's other letters and digits, an
// "о" whose ink rises to their capitals' height, or an "е" under two dots side by side, is the
// letter with that stroke.
// `glyphs`: the line's marks, of which a letter's own gives its ink; where serifs join it to its
// neighbours, the screenshot (`gray`, 8 bits per pixel) down the middle of its box.
class CyrillicLetterInk {
public:
    static void mend(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs, Pix* gray);

    // The line model, which seldom writes an "ё", reads one as "е" and doubts the whole word
    // ("Сохранённые" read "Сохраненные" at 0.0), so the junk filter drops it. A word of `all`
    // (the line's first reading) left out of `kept`, of Cyrillic letters only, whose "е" stands
    // under two dots side by side, is kept with its "ё" where `isWord` knows the word as read
    // (dictionaries write "е" for "ё") or as dotted.
    using Dictionary = std::function<bool(const std::string&)>;
    static void keepDoubtedYoWords(const std::vector<RecognizedWord>& all, std::vector<RecognizedWord>& kept,
                                   const std::vector<PixelRect>& glyphs, Pix* gray, const Dictionary& isWord);

    // The dots over "і" and "ї" stand in a row like an ellipsis's ("ції"), but high over the
    // letters' stems, where an ellipsis sits on the baseline with no ink under it. A word of the
    // label that now ends in such dots read as an ellipsis takes back its letters as `read`
    // before the punctuation was mended.
    static void keepDottedLetters(const std::vector<RecognizedWord>& read, std::vector<RecognizedWord>& label,
                                  const std::vector<PixelRect>& glyphs);
};

} // namespace kelvora
