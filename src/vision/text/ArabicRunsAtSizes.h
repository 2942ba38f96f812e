#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"
#include "vision/text/TextRegionDetector.h"

namespace kelvora {

// A line's first or last word, its letters all joined in one glyph ("تتبع"), may be left out of
// the line's reading, and cut out alone it reads as nothing; the whole line read smaller, Latin
// barred, may read it surely beside the others.
namespace ArabicRunsAtSizes {

using Dictionary = std::function<bool(const std::string&)>;
// The whole line read at `factor` times its crop's size, Latin barred, its words in reading order.
using LineReader = std::function<std::vector<RecognizedWord>(double factor)>;

// `run`: ink of the line left unread beyond all of `words` (right or left of them), which read
// alone gave nothing. The words of the first size's reading that the run adds: that reading is
// `words`' texts in their order with one word or more before them (the run on their right) or
// after them (on their left), each sure and known Arabic. The engine's boxes at another size are
// no guide, its order is. None where no size reads so, or where the run holds no glyph half the
// line's letter height (dots alone are no word).
std::optional<std::vector<RecognizedWord>> wordsOfRun(const TextRegion& run, const std::vector<RecognizedWord>& words,
                                                      const LineReader& read, const Dictionary& isWord);

} // namespace ArabicRunsAtSizes
} // namespace kelvora
