#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"

namespace kelvora {

// Two Hebrew letters whose ink touches ("לא" in small sans type: the lamed's foot runs into the
// alef) are one mark, and single-character mode reads it as one of the two. Read again as a
// word, with Hebrew letters only, the pair comes out; a wide lone letter (ש, מ) reads as itself
// or as a word the dictionary does not know, and a letter with its geresh joined ("ב׳") as one
// with a yod or a vav. A bold serif pair may read as the alef alone at the mark's own size, and
// as the pair larger or smaller.
class HebrewJoinedLetters {
public:
    // Reads the mark as a word, Hebrew letters only, at `factor` times the crop's size.
    using Reader = std::function<std::vector<RecognizedWord>(double factor)>;
    using Dictionary = std::function<bool(const std::string&)>;

    // Whether `words`, a one-mark region's reading, is one Hebrew letter on a mark (`glyph`) no
    // narrower than tall, as two letters side by side are, ascender and all.
    static bool worthReading(const std::vector<RecognizedWord>& words, const PixelRect& glyph);

    // The word `readAsWord` gives in the place of `words` (worth reading, as above), at the
    // mark's size or else larger or smaller: one word of two or three Hebrew letters, the one
    // read before among them and no yod or vav besides, not quite doubted, and known to
    // `isWord`. None where no size gives one.
    static std::optional<RecognizedWord> read(const std::vector<RecognizedWord>& words, const PixelRect& glyph,
                                              const Reader& readAsWord, const Dictionary& isWord);
};

} // namespace kelvora
