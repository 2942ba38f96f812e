#pragma once

#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// The line model reads Hebrew's geresh (׳) as a yod, a gershayim (״) as two, and a yod with
// no ascender as a lamed. Their ink tells them apart: a geresh is a short stroke, well under
// the height of a yod, and a lamed rises above the other letters.
class HebrewMarks {
public:
    // Mends the label's words as the ink of `gray` (8 bits per pixel, the screenshot) shows
    // them. A word whose marks cannot be put one to one against its symbols is left as read,
    // but for a geresh the engine dropped after a word's last letter.
    static void readFromInk(std::vector<RecognizedWord>& label, Pix* gray);

    // What a yod read over ink `mark` is, beside letters `letterHeight` tall: a geresh (U+05F3)
    // when the mark is short, else a yod.
    static const char* yodOrGeresh(const PixelRect& mark, double letterHeight);
};

} // namespace kelvora
