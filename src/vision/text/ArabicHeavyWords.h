#pragma once

#include <functional>
#include <optional>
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

    // The thinned crop read at `factor` times its size.
    using SizedReader = std::function<std::vector<RecognizedWord>(Pix* thinned, double factor)>;
    // A lone mark of heavy type (a black "لا") that every size leaves unread, or reads as one
    // letter, reads thinned as itself at most sizes. Where the crop's strokes are heavy for
    // `glyphHeight`, the crop thinned is read at its size and others: the word of two Arabic
    // letters or more the dictionary knows that most sizes read, at 0.5 at least, two of them at
    // least. None otherwise, or where two words are read as often.
    static std::optional<RecognizedWord> loneMarkThinned(Pix* crop, double glyphHeight, const Dictionary& isWord,
                                                         const SizedReader& read);
};

} // namespace kelvora
