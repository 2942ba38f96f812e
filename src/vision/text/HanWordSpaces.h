#pragma once

#include <string>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// Word spaces between Han glyphs. These stand on a grid of one em, their ink about the middle of
// their cell; a space moves the next cell on by a fifth of an em or so. The gap of the ink alone
// does not tell it (a narrow glyph such as "日" leaves more room beside it than a space between
// two wide ones), the cells do. The engine reads such a line without its spaces. (Kana sit less
// centred in their cells: a space beside one takes more, and is not told beside another kana. In a
// Japanese line with kana a word the engine read whole is left whole: spaces are told between its
// words alone.)
class HanWordSpaces {
public:
    // Where the line's ink (`glyphs`) parts two Han cells of `words` by a space, a space symbol
    // ends the word before it: a word read across the space is cut there first. The em is told
    // by the height of the words of Han alone. Each word's ink is found on the line's again
    // first (the engine's boxes drift), and left as found for the separators after. In a
    // `japanese` line a closing bracket touching figures is laid with them, and in small type a
    // few glyphs touching may span a few columns of ink; two words of Latin letters or figures
    // whose ink stands closer than a letter's spacing are one.
    static void mark(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs, bool japanese = false);

    // Whether the text ends (`last`) or starts with a bracket set in a full-width cell: a
    // full-width form, or a bracket the engine read as ASCII beside Han or kana inside it. Its
    // ink keeps to the side of its em that faces the text it encloses ("（月）", "「夏 2024」").
    static bool fullWidthBracketAtEnd(const std::string& text, bool last);
};

} // namespace kelvora
