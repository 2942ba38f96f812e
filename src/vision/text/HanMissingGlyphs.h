#pragma once

#include <functional>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// The line model now and then leaves a Han or kana glyph out ("恒温器日程" as "恒器日程", "繼續觀看"
// as "續觀看"): it reads the ink of two cells as one glyph, or a glyph it doubts goes with the
// junk. The square cells tell how many glyphs the line holds; the cells read alone tell which
// one the line lacks.
class HanMissingGlyphs {
public:
    // On a line read wholly as Han and kana glyphs, one fewer of them than its cells: each cell
    // is read alone (`readCell`, Latin barred), and the glyph of the cell whose coming in leaves
    // the line agreeing with all other cells' glyphs but one at least, the two beside it among
    // them, and more than any other cell's (the dictionary's words tell two alike apart), goes in
    // over that cell's ink. A cell of ink less than half the line's height across or tall, or
    // read alone as the glyph beside it, brings in nothing. A whole cell `readCell` reads as no
    // glyph is read with `readCellOtherwise` where one is given (a model that knows glyphs the
    // line's own lacks). Whether a glyph went in.
    static bool restore(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs,
                        const std::function<std::vector<RecognizedWord>(const PixelRect&)>& readCell,
                        const std::function<std::vector<RecognizedWord>(const PixelRect&)>& readCellOtherwise = {});

    // On a line of other symbols too (figures, Latin, signs, brackets), each run of three Han and
    // kana glyphs or more (across the engine's words, `HanSurplusGlyphs::runInk`) is such a line
    // of its own, and one glyph at most goes in, inside a run: at its ends the bound rests on
    // the engine's boxes, which stray. A run holding a small kana is left as read: its narrow
    // ink sets the cells beside it off their pitch. Whether a glyph went in.
    static bool restoreInRuns(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs,
                              const std::function<std::vector<RecognizedWord>(const PixelRect&)>& readCell);

    // A small katakana but the small tsu ("ャ", "ョ", "ィ") only ever follows a katakana, whose
    // sound it bends ("キャ"): read first on its line or after anything else ("をャンセル"), it
    // lost that katakana, whose ink fills the column of the line's ink (`glyphs`) before its own.
    // That column is read alone (`readCell`, Latin barred) and its glyph goes in before the
    // small one where it reads surely as a full-size katakana, not the one read before it.
    // Whether a glyph went in.
    static bool restoreBeforeSmallKana(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs,
                                       const std::function<std::vector<RecognizedWord>(const PixelRect&)>& readCell);
};

} // namespace kelvora
