#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// The alif that opens a word ("الشحنة"), a lone upright stroke, stands a little apart from the
// letters after it, which join: the engine now and then reads it as a word of its own, an alif
// or a Latin look-alike ("ا لشحنة", "I لشحنة"). An alif alone is no Arabic word.
class ArabicLooseAlif {
public:
    using Dictionary = std::function<bool(const std::string&)>;

    // Each word of the label that is one alif or one of its Latin look-alikes ("I", "l", "|"),
    // standing tight on the right of an Arabic word of its line (a gap of a third of the
    // line's glyph height at most, `glyphHeight`), opens that word where the dictionary knows
    // the word with it. Further apart, up to a glyph height, the engine may have left the
    // article's lam unread between them ("I شحنة"): where `gray` (8 bits per pixel) shows an
    // upright stroke in the gap nearly as tall as the alif, the word opens with both.
    static void join(std::vector<RecognizedWord>& label, double glyphHeight, const Dictionary& isWord, Pix* gray = nullptr);
};

} // namespace kelvora
