#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// A Thai line set wholly in quotes ("“วิ่งตอนเช้า”") throws the line model off at both ends: it
// reads the opening quote as a letter ("กริ่ง"), as another sign ("«", "'"), and often stops
// before the closing one, the line's last word lost with it. Both quotes stand at the letters'
// top, apart from the letters standing on the line; read without them, the letters read as
// they do on a plain line, and the quotes are put back around them.
class ThaiQuotedLines {
public:
    // Reads the line's ink from x = `from` up to x = `to`.
    using Reader = std::function<std::vector<RecognizedWord>(int from, int to)>;
    using Dictionary = std::function<bool(const std::string&)>;

    // The right edge of the line's last letter where ink that stands above the letters' middle
    // lies after it, as a closing quote's does (`glyphs`: the line's ink, left to right;
    // `glyphHeight`: its letters' height); nothing where the line ends with a letter.
    static std::optional<int> closingQuoteStart(const std::vector<PixelRect>& glyphs, int glyphHeight);

    // Where the line's ink opens and closes with such quotes and `words` (the line's, left to
    // right) do not read them as a pair of curly quotes, the letters between read alone, inside
    // the pair, take their place where they hold as many letters (one fewer for the opening
    // quote read as one) and leave no more Thai characters outside the words `isWord` knows.
    static void mend(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs, int glyphHeight,
                     const Dictionary& isWord, const Reader& readBetween);

    // Where a Thai line's words stand tall in the engine's boxes, its quotes may be taken for
    // low ones ("เตรียม„"), which Thai does not use. A low quote of `label` whose ink in `glyphs`
    // (the line's, `glyphHeight` its letters' height) lies wholly above the letters' middle is
    // the high one: opening where it starts a word before a letter, closing elsewhere.
    static void raiseLowQuotes(std::vector<RecognizedWord>& label, const std::vector<PixelRect>& glyphs, int glyphHeight);
};

} // namespace kelvora
