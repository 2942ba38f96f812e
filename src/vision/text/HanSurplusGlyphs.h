#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// The line model now and then reads a glyph too many where two Han or kana glyphs meet ("天气" as
// "天和气", "登机牌" as "登机有牌"), its box across the join of two cells. Such glyphs fill square
// cells a pitch apart, so the ink tells how many a line holds; the engine's boxes stray too far
// to tell which glyph is the surplus, the cells read alone do.
class HanSurplusGlyphs {
public:
    // A glyph's place on the line: its word and its symbol in that word.
    struct Place {
        std::size_t word, symbol;
    };

    // The places of the line's glyphs, left to right; none where a symbol is not Han or kana.
    static std::optional<std::vector<Place>> hanPlaces(const std::vector<RecognizedWord>& words);

    // The cells the line's ink (`glyphs`) fills, counted alike from the step of its columns'
    // left edges and from its width; 0 where the two disagree. Where the ink shows no pitch,
    // its width over its height (0 where it has no height).
    static std::size_t cellCount(const std::vector<PixelRect>& glyphs);

    // The ink of each of `count` cells: their columns where the ink shows its pitch, else even
    // shares of the line.
    static std::vector<PixelRect> cellInks(const std::vector<PixelRect>& glyphs, std::size_t count);

    // Each cell's glyph as read alone (`readCell`); empty where it reads as no single Han or
    // kana glyph.
    static std::vector<std::string> readCellsAlone(const std::vector<PixelRect>& inks,
                                                   const std::function<std::vector<RecognizedWord>(const PixelRect&)>& readCell);

    // On a line read wholly as Han and kana glyphs, one more of them than its cells (or up to
    // `most` more, two at most, the first glyphs of a large title read over again): each cell is
    // read alone (`readCell`, Latin barred), and the glyphs whose going leaves the line agreeing with all
    // cells' glyphs but `disagreeing` at most, and more than any other's going that leaves another
    // line (the dictionary's words tell two alike apart), are dropped. Where more cells disagree,
    // one glyph too many still goes where its going alone leaves the cells on both sides of it
    // agreeing, with half the cells and no fewer glyphs in the dictionary's words. Whether any were;
    // `cellsAgree`, when given, takes for each cell whether the glyph of the line left there
    // agrees with it.
    static bool drop(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs,
                     const std::function<std::vector<RecognizedWord>(const PixelRect&)>& readCell,
                     std::vector<bool>* cellsAgree = nullptr, std::size_t disagreeing = 1, std::size_t most = 1);

    // The places of all the line's symbols, in order.
    static std::vector<Place> linePlaces(const std::vector<RecognizedWord>& words);

    // The ink of the run of Han and kana at [first, last) of `line` (the places of the line's
    // symbols in order): the line's glyphs centred nearer its symbols than the symbols beside
    // it, a small mark at either end (a comma the engine boxed wide) left out.
    static std::vector<PixelRect> runInk(const std::vector<RecognizedWord>& words, const std::vector<Place>& line,
                                         std::size_t first, std::size_t last, const std::vector<PixelRect>& glyphs);

    // The run at [first, last) of `line` as one word of its symbols, as sure as the least sure of
    // the words they stand in.
    static RecognizedWord runWord(const std::vector<RecognizedWord>& words, const std::vector<Place>& line, std::size_t first,
                                  std::size_t last);

    // Whether a run's ink reaches its first and last glyphs: else a neighbour's box strayed over
    // them and the count of its cells falls short.
    static bool inkSpansRun(const std::vector<PixelRect>& ink, const RecognizedWord& run);

    // On a line of other symbols too (figures, Latin, signs), each run of three Han and kana
    // glyphs or more (across the engine's words) is such a line of its own: its ink the line's glyphs centred
    // nearer its symbols than the symbols beside it. Two glyphs at most are dropped; whether any were.
    // A run may hold one cell that disagrees, and one more for each twelve cells.
    // The run's first glyph may be the ink the symbol before it was boxed on (the engine's boxes
    // drift by a whole glyph).
    static bool dropInRuns(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs,
                           const std::function<std::vector<RecognizedWord>(const PixelRect&)>& readCell);
};

} // namespace kelvora
