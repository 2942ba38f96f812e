#pragma once

#include <functional>
#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora {

// A line of a Hebrew screen that holds figures and no Hebrew letter ("21.5°C" as a reading's
// title) is Latin type, whose figures the Hebrew line model reads unsure and wrong at display
// sizes ("21.06", "₪1%"), where the Latin model reads them sure.
class HebrewFigureLines {
public:
    // Reads the line's whole ink with the Latin model.
    using Reader = std::function<std::vector<RecognizedWord>()>;

    // `words`: one line's reading, of figures and no Hebrew letter, the least sure word under
    // 0.95. It is read with `readLatin`, and that reading replaces it where every word is of
    // Latin letters, figures and common signs, one holds a figure, each is sure (0.85 or more,
    // and surer by 0.05 than the first reading's least sure word), and together they span the
    // first reading's ink to within a figure's width at each end (the Latin model has no shekel
    // sign and leaves a real one out). Returns whether it did.
    static bool readInto(std::vector<RecognizedWord>& words, const Reader& readLatin);
};

} // namespace kelvora
