#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// A colon closing an Arabic word ("رد:") is two dots, one over the other, with no other ink in
// their columns, set tight on the word's left, where the word ends. The engine reads it as a
// letter of its own: on the colon ("رده"), or as an alif it boxes off the colon, over the word's
// other letters ("ارد"), the colon's columns taken into the last letter's box. The ink shows the
// colon: a symbol boxed on it alone becomes the colon; otherwise the colon closes the word, and
// an alif boxed on no ink of its own, which stood for it, goes where the word without it is known.
class ArabicColons {
public:
    using Dictionary = std::function<bool(const std::string&)>;

    // `glyphHeight`: the line's letters' height; `gray`: 8 bits per pixel.
    static void restore(std::vector<RecognizedWord>& words, double glyphHeight, Pix* gray, const Dictionary& isWord);
};

} // namespace kelvora
