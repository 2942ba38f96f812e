#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora::ArabicCodeLetters {

// Reads one glyph's ink alone as a Latin capital or digit; none where it is no sure one.
using LatinGlyphReader = std::function<std::optional<std::string>(const PixelRect& ink)>;

// A Latin capital standing alone in an Arabic line ("الصف F، …"), which the Arabic model reads
// as a figure of like strokes ("3", "5") or drops. Its ink is one stroke as tall as the line's
// alifs, on their baseline, a space off the words on both sides, an Arabic comma maybe tight on
// its left. Where the engine read nothing over it or a word of one Latin figure or letter (no
// Arabic letter, as a lam before a tatweel is such a stroke too, nor an Arabic-Indic digit) and
// `readLatin` reads a capital there, the capital stands, and the comma follows it as "،"
// whatever stop the engine read on it. `gray`: 8 bits per pixel. `glyphs`: the line's ink boxes,
// whose pieces past the words' ends (a capital and comma the engine dropped at the line's end)
// are the line's too where they stand a word space off (under 0.6 of its height).
void readLoneCapitals(std::vector<RecognizedWord>& words, Pix* gray, const LatinGlyphReader& readLatin,
                      const std::vector<PixelRect>& glyphs);

} // namespace kelvora::ArabicCodeLetters
