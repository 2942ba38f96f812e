#pragma once

#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// Sara am is a small circle over its letter and sara aa's stroke after it; the line model often
// loses the circle and reads sara aa ("ชำระ" as "ชาระ", "น้ำ" as "น้า"). The dictionary cannot
// tell: it rarely holds the words with sara am. The ink can: a ring stands over the letter where
// no mark was read there, or under the tone mark read, and no other mark before sara aa is one.
// Where the circle is read as sara i ("ชิาระ"), the ring stands in the vowel's place.
class ThaiSaraAm {
public:
    // `letters`: the pieces of ink standing on the line, left to right; `marks`: the pieces above
    // it; `rings`: those of them that close a loop. Leaves `label` as it is unless the letters
    // read and the pieces agree in number.
    static void restore(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& letters,
                        const std::vector<PixelRect>& marks, const std::vector<PixelRect>& rings);
    // The same, the pieces found in `gray` (8 bits per pixel, the screenshot) around the label.
    static void restore(std::vector<RecognizedWord>& label, Pix* gray);
};

} // namespace kelvora
