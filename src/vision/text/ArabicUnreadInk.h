#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// Arabic letters join into a few wide glyphs, so a reading that spans one glyph's middle may
// still leave most of that glyph unread (a heavy title "المحفظة" read as "ab", its last letters,
// and a dot of it as "٠"). What the words span of the glyphs' columns tells.
class ArabicUnreadInk {
public:
    // The share of the glyphs' columns (`glyphs`, a line's ink) that the words' boxes span, from
    // 0 to 1; 0 for no glyphs.
    static double columnsRead(const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs);

    // Whether the words leave over half of the glyphs' columns unread.
    static bool mostlyUnread(const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs);

    // Whether `again`, another reading of a line `first` leaves mostly unread, reads over half of
    // its columns with a word the dictionary knows, of three letters or more: the engine may
    // read a plain word's last letter surely and the rest as junk ("استئناف" as "ف"), and its
    // reading at another height, the whole word less surely, is worth less by mean confidence.
    static bool readsUnreadWord(const std::vector<RecognizedWord>& first, const std::vector<RecognizedWord>& again,
                                const std::vector<PixelRect>& glyphs, const std::function<bool(const std::string&)>& isWord);
};

} // namespace kelvora
