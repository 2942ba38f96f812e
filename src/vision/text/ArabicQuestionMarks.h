#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// The Arabic question mark, a hook over a dot, reads now and then as the digit one its hook
// stands like ("ر.س؟" as "ر.س ١"). A word of one such one whose ink is a hook at least half as
// wide as tall over a small dot apart under it is the question mark, and joins the word whose
// ink stands tight on its right, which it ends. `glyphHeight`: the line's letters' height;
// `gray`: 8 bits per pixel.
class ArabicQuestionMarks {
public:
    static void restore(std::vector<RecognizedWord>& label, double glyphHeight, Pix* gray);
};

} // namespace kelvora
