#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// Dots the engine confused on an Arabic label it read otherwise whole ("ثلاثاء" as "تلاناء",
// three dots taken for two and one, "غفوة" as "غعفوة", a letter read twice): the one word of the
// label the dictionary does not know becomes the one dictionary word that one or two changes of
// dots, or dropping one of two look-alike letters side by side, make of it, where the dots over
// and under the label's letters then are those its ink shows. A known word whose dots under
// the line are not the ink's ("قيل" drawn "قبل") takes the one known word a dot change makes of
// it with the ink's dots (none where the change would turn a final yeh into another letter or
// back: the tail tells it, and small type runs its two dots into one), or else the one a change of two letters makes with the ink's dots
// over and under the line ("تتبع" read "تبيع"). Two words, one unknown, split at the gap a
// letter that joins no next letter leaves ("يرجى" as "بر حى"), become the one known word they
// make joined, their dots mended so. Labels that hold several unknown words stay as read. `glyphHeight`: the line's
// letters' height; `gray`: 8 bits per pixel.
class ArabicDots {
public:
    using Dictionary = std::function<bool(const std::string&)>;

    static void mend(std::vector<RecognizedWord>& label, double glyphHeight, Pix* gray, const Dictionary& isWord);
};

} // namespace kelvora
