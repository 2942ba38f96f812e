#pragma once

#include <functional>
#include <vector>

#include "vision/text/MarkedScriptWords.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// The tone marks, mai taikhu and mai han-akat are small strokes and hooks over a letter that the
// line model takes for one another in every face ("แจ้ง" as "แจ็ง", "โน้ต" as "โน๊ต"). Where the
// label reads no dictionary words there and one other such mark in one place makes it read
// them, that mark was drawn.
class ThaiToneMarks {
public:
    // Changes at most one mark of `label`, and only where the change leaves no character outside
    // dictionary words (`isWord`) but an abbreviation's letters, or at least two fewer, and no
    // other change does as well. A label already wholly words takes the one change that reads it
    // wholly in fewer words: the dictionary holds a letter with a tone mark alone as a word.
    static void mend(std::vector<RecognizedWord>& label, const MarkedScriptWords::Dictionary& isWord);

    // Hands `take` every reading of `label` with one such mark swapped for another, in the
    // label's order.
    static void forEachSwap(const std::vector<RecognizedWord>& label,
                            const std::function<void(std::vector<RecognizedWord>&&)>& take);
};

} // namespace kelvora
