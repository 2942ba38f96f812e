#pragma once

#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora {

// Currency signs the line models have no glyph for come back as look-alikes: the rouble sign
// as "Р", the hryvnia sign as "є", the yen and won signs as "\" or "Y" and "W". Beside the
// digits of an amount, and nowhere else, the look-alike is the sign of the screen's language.
// `words`: one label, left to right; `languages`: the engine's language string ("rus+eng").
void restoreCurrencySigns(std::vector<RecognizedWord>& words, const std::string& languages);

} // namespace kelvora
