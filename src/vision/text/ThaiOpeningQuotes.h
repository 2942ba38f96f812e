#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// An opening quote before a Thai word stands at the letters' top, where the marks over the first
// letter stand too, and often runs into them ("“วิ่ง"): the line model then reads the quote and
// the letter under the marks as other letters ("กริ่ง", "งง"). Its ink lies wholly above the
// letters' middle, before the first letter standing on the line. Read from that letter on, the
// line reads its own words; the opening quote is the one the line's closing quote pairs with.
class ThaiOpeningQuotes {
public:
    // Reads the line's ink from x = `from` on.
    using Reader = std::function<std::vector<RecognizedWord>(int from)>;
    using Dictionary = std::function<bool(const std::string&)>;

    // The left edge of the line's first letter where ink that stands above the letters' middle
    // lies before it (`glyphs`: the line's ink, left to right; `glyphHeight`: its letters'
    // height); nothing where the line opens with a letter.
    static std::optional<int> quoteEnd(const std::vector<PixelRect>& glyphs, int glyphHeight);

    // The opening quote that `closing` pairs with; empty for a character that closes no quote.
    static std::string openingOf(const std::string& closing);

    // Where `words` (a line's, left to right) end with a closing quote and the ink before the
    // first letter is such a quote's, the line read from that letter on, the opening quote
    // before it, takes their place where it holds as many letters (one fewer for the quote read
    // as one) and leaves fewer Thai characters outside the words `isWord` knows, or as many
    // where the first reading left the quote unpaired and the new one reads the closing quote.
    static void mend(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs, int glyphHeight,
                     const Dictionary& isWord, const Reader& readFrom);
};

} // namespace kelvora
