#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

struct Pix;

namespace kelvora {

// Signs in lines of Han and kana that the line models, set for the glyphs around them, read as
// glyphs of those scripts or as brackets of another kind, told from the line's text. Currency
// signs are put back with every screen's currency (CurrencySigns).
class HanLineSigns {
public:
    // A Han "一" or a kana "ー" opening a label of one amount ("一 NT$75") is its minus, set
    // close to it.
    static void restore(std::vector<RecognizedWord>& words);

    // A bar in such a line is one of several signs the line model reads as the glyph it is
    // trained on there ("一", "ー") or as a dash of the wrong kind; its ink and neighbours tell
    // which. The kana bar follows kana and "一" fills most of its em, while a minus is half an em
    // and opens a number, an em dash follows a sign or a figure, not a glyph, and a wave dash
    // is no straight bar at all (its middle rises and falls). A minus set apart from the glyph
    // before it keeps the space, and joins the number it opens. A wave between figures is also
    // read as a kana of its shape ("7て8") or dropped with the glyph before it ("12日14日"); its
    // ink puts it back. `japanese`: the wave dash is Japanese's, not the full-width tilde.
    static void readBars(std::vector<RecognizedWord>& words, Pix* gray, bool japanese);

    // Brackets and quotes come in pairs: an opening one of another kind than the closing one it
    // pairs with ("〈周二）") takes the closing one's kind, and a dash just before the Han or kana
    // that an unpaired closing quote ends ("-前门”") is its opening quote. A corner bracket left
    // open comes back closed where a stroke ("1", "J") after Han or kana ends the label.
    static void pairBrackets(std::vector<RecognizedWord>& words);

    // Whether the line's first mark (of `glyphs`) may be an opening bracket the engine read as a
    // figure or a letter with the glyphs after it ("「行事曆」" as "475)"): a mark narrower than
    // half an em hanging from the top of the line's Han, well short of its bottom, under a
    // reading that opens with no bracket and holds digits or Latin letters.
    static bool mayOpenWithMisreadBracket(const std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs);

    // Whether a label of one figure may have been read with glyphs of these scripts or letters
    // for some of its signs and digits ("十/.2D0" for "+7.25%", "-区18.20" for "−¥18.20"): two
    // digits or more, a Han or kana glyph only before them (a unit after them is the label's
    // own), a Latin letter only between them, a slash not between two of them ("+/.25%").
    static bool mayBeMisreadFigure(const std::vector<RecognizedWord>& words);

    // The Han and kana glyphs of a reading.
    static std::size_t hanAndKanaCount(const std::vector<RecognizedWord>& words);

    // Whether a symbol is a Han or kana glyph (the kana bar "ー" too), not a sign.
    static bool isHanOrKana(const std::string& symbol);
};

}  // namespace kelvora
