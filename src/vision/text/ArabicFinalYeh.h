#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// A word's final yeh run into the letter before it ("تي" of "دوراتي") is read as that letter
// alone: its body passes for the other letter's bowl, and its two dots under the line, side by
// side, go unread (or are taken for a kasratan, two strokes one over the other).
class ArabicFinalYeh {
public:
    using Dictionary = std::function<bool(const std::string&)>;

    // Each Arabic word whose last two letters carry no dots under the line ends with a yeh where
    // the dictionary knows it so and the ink under its last letter, in `gray` (8 bits per pixel),
    // holds two dots side by side a little under the baseline (`glyphHeight`: the line's letters'
    // height).
    static void restore(std::vector<RecognizedWord>& label, double glyphHeight, Pix* gray, const Dictionary& isWord);
};

} // namespace kelvora
