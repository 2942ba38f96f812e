#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// A dash closing an Arabic line ("البطارية (٨٦٪) —", where the text runs on to the next line)
// stands alone past its last word, on the left, and the engine leaves it unread. Where the
// leftmost ink of the line, a space off its last word, is one flat stroke at the letters' middle,
// about as long as they are tall, with no other ink on its side, the line ends with an em dash.
// A shorter stroke there (a hyphen's, a scrap's) is too like other ink to tell, and a stroke
// before a number is its minus sign. `glyphHeight`: the line's letters' height; `gray`: 8 bits
// per pixel.
class ArabicLineEndDashes {
public:
    static void restore(std::vector<RecognizedWord>& label, double glyphHeight, Pix* gray);
};

} // namespace kelvora
