#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vision/text/PixPtr.h"
#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// Arabic display type of a heavy weight, reduced to the line model's size, runs its letters'
// strokes so close that the engine reads a title's first letters as nothing or as Latin ones
// ("المحفظة" as "ظة", "الصحة" as "8"), at one size as at the next. Its strokes thinned to a
// regular weight read whole.
class ArabicHeavyWords {
public:
    using Dictionary = std::function<bool(const std::string&)>;
    using Reader = std::function<std::vector<RecognizedWord>(PixPtr)>;
    using Coverage = std::function<double(const std::vector<RecognizedWord>&)>;

    // Where `words` lost letters (they cover under 0.8 of the line's ink, `covered`, or one holds
    // no Arabic letter while they cover under 0.95 of it) and the crop's strokes (dark ink on
    // white) are heavy for its glyphs (`glyphHeight`, in the crop's pixels), the crop thinned is
    // read (`read`); that reading replaces `words` where it holds Arabic words of two letters or
    // more, all known to the dictionary, and covers about as much of the ink. Returns whether it
    // did.
    static bool readThinned(std::vector<RecognizedWord>& words, Pix* crop, double glyphHeight, const Dictionary& isWord,
                            const Coverage& covered, const Reader& read);
};

} // namespace kelvora
