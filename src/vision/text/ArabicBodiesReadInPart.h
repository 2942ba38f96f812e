#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vision/text/RecognizedWord.h"
#include "vision/text/TextRegionDetector.h"

namespace kelvora {

// Small type's joined word may be read from its first letters alone: the engine's box for
// "تبة" spans half the one body of "تبقى", whose last letters (a qaf, the yeh's tail) went
// unread. Read again over the whole body, at more than one size, the word comes back.
namespace ArabicBodiesReadInPart {

using Dictionary = std::function<bool(const std::string&)>;
// The glyphs of a part of the line read again, one reading per size.
using Reader = std::function<std::vector<std::vector<RecognizedWord>>(const TextRegion& part)>;

// Each word of two Arabic letters or more, letters and marks alone, whose box spans under 0.6
// of the widest glyph it stands over (a joined body a letter's height wide at least), where no
// other word stands over that glyph: the glyphs under the body's columns are read again, and a
// word read alone at two sizes or more, the same text, known, of Arabic letters alone and more
// of them than the word holds, takes the word's place over the body. A reading that ties with
// another is none.
void mend(const TextRegion& region, std::vector<RecognizedWord>& words, const Reader& read, const Dictionary& isWord);

// Each word of two Arabic letters or more, letters and marks alone, the dictionary does not
// know ("دقبة", a joined body's teeth and dots misread): the glyphs under it are read again, and
// the one known word two letters' changes away at most that two sizes or more read takes its
// text, where no size reads another. A Latin stroke read alone ("1", "|") on a glyph of its own
// as tall as the line's letters and as narrow as an alif, within half a letter's height of the
// word's start, is its alif ("1 تئناف" for "استئناف"): read with it, one size is enough, and the
// word takes its place.
void mendUnknown(const TextRegion& region, std::vector<RecognizedWord>& words, const Reader& read, const Dictionary& isWord);

// A run of a line's ink that no word of the line covers and that reads alone as no known word
// ("قريبة" left out after "محطات شحن", read alone as "d 2 3)5"): its glyphs are read again with
// Latin barred, one reading per size, and where the run's own size reads a word the dictionary
// does not know ("قري"), the one known word another size reads two letters' changes away at most
// ("قريبة") is the run's; where the own size reads a known word ("قري"), the known word another
// size reads that starts with it and holds more letters is, the own size having read only the
// body's first letters. None where two sizes read two such words that part, and unread without
// asking where the run's reading alone (`alone`) holds no letter or digit: a rule or an icon.
std::optional<std::vector<RecognizedWord>> readUnreadRun(const TextRegion& run, const std::vector<RecognizedWord>& alone,
                                                         const Reader& read, const Dictionary& isWord);

} // namespace ArabicBodiesReadInPart
} // namespace kelvora
