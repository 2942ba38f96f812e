#pragma once

#include <optional>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"
#include "vision/text/TextRegionDetector.h"

namespace kelvora {

// The region finder takes a narrow glyph at a line's end for an icon and peels it off ("ト" of
// "ウォレット", a bar as tall as the line beside the small "ッ"). A peeled mark as tall as the
// line's glyphs, no wider than tall, that stands in the cell after the line's last Han or kana
// glyph is read alone with Latin letters, digits and signs barred; it joins the line where it
// then reads surely as one Han or kana glyph.
class HanEndGlyphs {
public:
    // The peeled marks of `region` that may be such a glyph, given what the line read.
    static std::vector<PixelRect> marksAtEnds(const TextRegion& region, const std::vector<RecognizedWord>& words);

    // `read`: the mark read alone so barred. Joins its glyph to the line's last word; whether it
    // did.
    static bool join(std::vector<RecognizedWord>& words, const PixelRect& mark, const std::vector<RecognizedWord>& read);
};

} // namespace kelvora
