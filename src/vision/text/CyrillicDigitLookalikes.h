#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// The Cyrillic line model reads a small "б" after a capital as a six ("Сб" as "C6"): both hang
// a round bowl at their foot off a stroke up to the capitals' height. Where the stroke ends
// tells a "б" surely in most faces: it ends in a flag at its top right, the highest ink of the
// letter, where a six curls its stroke over from its middle; in some faces it rises above the
// capital's height too, where a six stands as tall. A short word of a capital and such a glyph
// is given back as a Cyrillic capital and "б".
//
// The other way round, the model reads a Latin code of a capital and a six in such a line as
// Cyrillic ("A6" as "Аб"): a capital and "б" the dictionary does not know, where it knows the
// weekday "Сб", is given back as the Latin capital and six. It reads such a code's two as a
// question mark too ("B2" as "В?"): where that mark's ink is one stroke from the capital's top
// to its foot, not a hook over a dot, the word is the Latin capital and two.
class CyrillicDigitLookalikes {
public:
    using Dictionary = std::function<bool(const std::string&)>;
    // Without `isWord` no reading of "б" is given back as a six.
    static void mend(std::vector<RecognizedWord>& label, Pix* gray, const Dictionary& isWord = {});
};

} // namespace kelvora
