#pragma once

#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora {

// The engine may read the guillemet opening a quote of an Arabic line as a word of its own, and
// as the glyph drawn there ("» صيف" for "«صيف"): mirrored, right to left. A word of one guillemet
// set tight against a word on one side and a space off the other belongs to that word: on the
// word's right it opens it, on its left it closes it. `glyphHeight`: the line's letters' height.
class ArabicLoneGuillemets {
public:
    static void attach(std::vector<RecognizedWord>& label, double glyphHeight);
};

} // namespace kelvora
