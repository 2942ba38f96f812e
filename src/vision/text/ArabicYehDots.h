#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// A yeh the line model leaves out of a word although the ink shows its two dots side by side
// under the letters: a final yeh run into the letter before it ("تي" of "دوراتي") is read as
// that letter alone, its body passing for the other letter's bowl and its dots unread (or taken
// for a kasratan, two strokes one over the other); a small initial yeh, a tooth joined to the
// letter after it, is dropped ("يونيو" as "ونيو").
class ArabicYehDots {
public:
    using Dictionary = std::function<bool(const std::string&)>;

    // Each Arabic word the dictionary knows whose last two letters carry no dots under the line
    // ends with a yeh where the ink under its leftmost piece, in `gray` (8 bits per pixel), is a
    // bowl well under the baseline with two dots side by side under it and nothing else
    // (`glyphHeight`: the line's letters' height).
    static void restoreFinal(std::vector<RecognizedWord>& label, double glyphHeight, Pix* gray, const Dictionary& isWord);

    // Each Arabic word the dictionary does not know, whose first letter carries no dots under
    // the line, opens with a yeh where the dictionary knows it so and two dots side by side
    // stand in the lower half of the right end of its rightmost piece, the first letter's place.
    static void restoreInitial(std::vector<RecognizedWord>& label, double glyphHeight, Pix* gray, const Dictionary& isWord);
};

} // namespace kelvora
