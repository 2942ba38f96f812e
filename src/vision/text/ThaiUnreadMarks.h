#pragma once

#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// At some sizes the line model reads a Thai word's letters surely and leaves out the marks over
// and under them ("วิทยุ" in bold display type as "วทย"), where another size reads them all.
// The ink shows the marks apart from the letters: a line whose ink holds more of them than its
// reading is worth reading again.
class ThaiUnreadMarks {
public:
    // `marks`: the connected pieces of the line's ink, `letters` those of them standing on the
    // line. Whether the pieces hanging under the letters' line or standing clear over it, under
    // Thai words, outnumber the marks those words read there, where the words read a letter on the line for
    // each piece standing on it (else the ink cannot be matched to them).
    static bool inkShowsMore(const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& marks,
                             const std::vector<PixelRect>& letters);
    // The same, the pieces found in `gray` (8 bits per pixel, the screenshot) around the words.
    static bool inkShowsMore(const std::vector<RecognizedWord>& words, Pix* gray);
    // Whether the words read a letter on the line for each piece standing on it and every mark
    // the ink shows over and under them, Latin letters' too (Thai marks read as Latin letters
    // are not read): a reading the ink bears out.
    static bool readsAllInk(const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& marks,
                            const std::vector<PixelRect>& letters);
    static bool readsAllInk(const std::vector<RecognizedWord>& words, Pix* gray);
};

}  // namespace kelvora
