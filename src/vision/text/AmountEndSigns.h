#pragma once

#include <functional>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// A Greek or Cyrillic line model leaves out the currency sign after an amount that closes a
// line of words ("επιστροφή 92 €;" read as "επιστροφή 92" or "92;"), and a short amount's too
// ("−86 ₴" as "−86"), though it reads the sign alone. Where a mark no symbol reads stands just
// after the last digit of the line, about as tall as the digits, the ink from that mark to the
// line's end is read alone: a currency sign read first, nothing but punctuation after it, is
// the amount's sign.
class AmountEndSigns {
public:
    // Reads the line's ink of `glyphs` (left to right) alone with the line model.
    using Reader = std::function<std::vector<RecognizedWord>(const std::vector<PixelRect>& glyphs)>;

    // `words`: one line, left to right; `glyphs`: its marks. Whether a sign was put in.
    static bool readInto(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs, const Reader& readInk);

    // Whether `mark` is of a sign's size beside digits `h` tall: 0.6 to 1.4 times as tall, 0.3
    // to 1.2 times their height wide.
    static bool signSized(const PixelRect& mark, double h) {
        return mark.height >= 0.6 * h && mark.height <= 1.4 * h && mark.width >= 0.3 * h && mark.width <= 1.2 * h;
    }
};

} // namespace kelvora
