#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// Read alone, the unread part of an Arabic line may come back as some letters of its word and
// the rest of that word's ink as figures or Latin letters ("قريبة" as "قري", "8" and "3"): the
// model reads the joined tail of a word as the shapes it looks like. Read with Latin barred,
// the part reads whole.
class ArabicPartFigures {
public:
    using Dictionary = std::function<bool(const std::string&)>;

    // Whether `w` is one to three Latin letters or figures over less than half of `glyph`'s
    // columns, a glyph at least half `glyphHeight` tall (0: any).
    static bool onPartOfGlyph(const RecognizedWord& w, const PixelRect& glyph, int glyphHeight = 0);
    // Whether `read` holds a word of Arabic letters and, beside it, a word of one to three Latin
    // letters or figures over less than half of a glyph of the part's ink (`glyphs`): a figure
    // has ink of its own, this one is a piece of a glyph the model read in part.
    static bool piecesBesideWord(const std::vector<RecognizedWord>& read, const std::vector<PixelRect>& glyphs);
    // Whether `again`, the part read with Latin barred, is known Arabic words of two letters or
    // more, its marks aside, holding more Arabic letters than `read`.
    static bool readsWhole(const std::vector<RecognizedWord>& read, const std::vector<RecognizedWord>& again,
                           const Dictionary& isWord);
};

} // namespace kelvora
