#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"
#include "vision/text/TextRegionDetector.h"

namespace kelvora {

// A Han unit a space after a figure ("350 克") fills its em box: a cell as wide as tall and
// taller than the figure's digits. The line model, set on the figure, reads such a cell as
// letters or a digit ("350 bt", "350 5"), and the region finder now and then peels it off the
// line's end as an icon, so that the line reads as the figure alone. Read alone with Latin
// letters, digits and signs barred, a cell that then reads surely as one Han or kana glyph is the
// unit. So is a Han cell set before a figure ("，共 128 GB"), which the model reads as signs or
// letters ("#128", "+t 128").
class HanFigureUnits {
public:
    // The ink of the unit cells of the line: the word after a figure read without a Han or kana
    // glyph over one such cell, and the peeled mark in the next cell after a line ending with a
    // figure. `word` is the word read over the cell, or words.size() for a peeled mark.
    struct Cell {
        std::size_t word = 0;
        PixelRect ink;
        std::size_t leadSymbols = 0;  // of a cell the word's figure follows, the symbols over it
    };
    static std::vector<Cell> unitCells(const TextRegion& region, const std::vector<RecognizedWord>& words);

    // The ink of the Han cells before a figure: one or two signs or letters over one cell, the
    // figure's digits after them in their word or the next, the cell about square and taller
    // than those digits.
    static std::vector<Cell> leadCells(const TextRegion& region, const std::vector<RecognizedWord>& words);

    // A cell the line's model reads alone less than this surely may hold a glyph of a face it
    // knows poorly, read as a look-alike ("克" in a serif as "上" or "此").
    static constexpr float kSureCell = 0.95f;

    // The reading of a cell to take: `own`, the line's model's, where it reads one glyph at least
    // kSureCell surely; else the reading `readOther` gives (another model's) where it reads one
    // glyph more surely than `own` does, and one that `otherSets`: a glyph outside the other
    // model's own forms is a guess of it at a part of the cell ("克" as "儿").
    static std::vector<RecognizedWord> surerReading(std::vector<RecognizedWord> own, const PixelRect& ink,
                                                    const std::function<std::vector<RecognizedWord>()>& readOther,
                                                    const std::function<bool(const std::string&)>& otherSets);

    // Each cell, of either kind, takes the one glyph `readCell` (its ink read alone, so barred)
    // reads surely: in place of the word or the symbols read over it, or as a word of its own
    // after the line, its ink then joining the region. Whether a cell took its glyph.
    static bool mend(TextRegion& region, std::vector<RecognizedWord>& words,
                     const std::function<std::vector<RecognizedWord>(const PixelRect&)>& readCell);
};

} // namespace kelvora
