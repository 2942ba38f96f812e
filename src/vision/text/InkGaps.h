#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "vision/text/PixelRect.h"
#include "vision/text/RecognizedWord.h"

namespace kelvora {

// What the ink of one line tells about the words the engine read on it. The engine's boxes
// stray off their glyphs (a box one glyph to the right of its own, a box across the next word),
// and it leaves a glyph now and then in no word at all; the gaps between the line's glyphs are
// where the words really part.
class InkGaps {
public:
    // The line's ink as columns [first, second): marks that overlap across are one column (a Han
    // glyph's parts, a letter and its dot), left to right.
    static std::vector<std::pair<int, int>> columns(const std::vector<PixelRect>& glyphs);

    // The widest run of columns that no glyph of `glyphs` covers and that meets the stretch
    // between `from` and `to` (either order); 0 where ink covers all of it, nullopt where the
    // stretch lies beyond the line's ink.
    static std::optional<int> widestGap(const std::vector<PixelRect>& glyphs, int from, int to);

    // Groups of `words` (their boxes), left to right, each left to right: a new group starts
    // where the gap between the words exceeds `factor` times their median height and so does the
    // widest gap of the line's ink between them. Without glyphs, the words' gaps alone decide.
    static std::vector<std::vector<std::size_t>> split(const std::vector<PixelRect>& words,
                                                       const std::vector<PixelRect>& glyphs, double factor);

    // Runs of `glyphs` (their boxes, left to right) whose middles no box of `words` covers: ink
    // the engine left out of its words. A run counts where it is `minWidth` wide at least and its
    // ink stands `apart` or more from the covered glyphs on either side (a word space, not a
    // letter dropped off a word's end).
    static std::vector<std::vector<PixelRect>> unreadRuns(const std::vector<PixelRect>& glyphs,
                                                          const std::vector<PixelRect>& words, int minWidth, int apart);

    // Runs as those that stand `apart` or more after the covered glyphs before them but closer to
    // the ones after them: ink a word left unread has run into the next one ("C7 · ที่นั่ง").
    static std::vector<std::vector<PixelRect>> unreadRunsIntoWords(const std::vector<PixelRect>& glyphs,
                                                                   const std::vector<PixelRect>& words, int minWidth,
                                                                   int apart);

    // The ink edges of neighbouring words (both with known ink, their boxes apart) set at the
    // widest gap of the line's ink between their boxes, so that a glyph no box covers counts as
    // its word's and a box across its neighbour's glyph does not hide the space between them.
    static void settle(std::vector<RecognizedWord>& words, const std::vector<PixelRect>& glyphs);
};

} // namespace kelvora
