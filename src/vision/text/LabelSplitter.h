#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "vision/text/PixelRect.h"

namespace kelvora {

// Cuts one line of text into labels. Text engines read a row of separate labels ("Cancel"
// and "OK", a keypad row, a tab bar) as one line; words of one label are a space apart, while
// separate labels stand much further apart than the text is tall.
class LabelSplitter {
public:
    // `boxes`: the words (or glyphs) of one line. Returns groups of indices into `boxes`, left
    // to right, each group left to right; a new group starts where the horizontal gap to the
    // previous box exceeds `factor` times `referenceHeight`, or the median box height when
    // `referenceHeight` is 0.
    static std::vector<std::vector<std::size_t>> split(const std::vector<PixelRect>& boxes, double factor,
                                                       double referenceHeight = 0);

    // Joins neighbouring groups of `split` back into one where the gap between them is at most
    // `wordLimit` and both hold at least `minGlyphs` marks of at least half the height
    // `referenceHeight`, and `minMarks` marks of any size: words of large type in a face with
    // wide spaces, whose space comes near a glyph height, where separate labels of a row stand
    // further apart or one is an icon. (A joined Arabic word is one glyph-sized mark and its
    // dots.) Where given, `alike` tells whether the extents of two groups look like one label's
    // (the same ink).
    using Alike = std::function<bool(const PixelRect&, const PixelRect&)>;
    static std::vector<std::vector<std::size_t>> joinWordRuns(const std::vector<PixelRect>& boxes,
                                                              std::vector<std::vector<std::size_t>> groups,
                                                              double wordLimit, double referenceHeight,
                                                              std::size_t minGlyphs, std::size_t minMarks = 0,
                                                              const Alike& alike = {});

    // Joins a group of `split` that is one upright stem ("I" of "I miei corsi") to the group after
    // it, where the gap between them is at most `wordLimit`: a word of one letter has no second
    // glyph to pass `joinWordRuns`, and a lone capital's stem beside small letters of display type
    // stands a wide space off. The stem stands at least as tall as the line's small letters
    // (`referenceHeight`) and no taller than a capital over them, its foot on the next group's
    // baseline.
    static std::vector<std::vector<std::size_t>> joinLoneStems(const std::vector<PixelRect>& boxes,
                                                               std::vector<std::vector<std::size_t>> groups,
                                                               double wordLimit, double referenceHeight);

    // Joins neighbouring groups of `split` back into one across a corner bracket ("「", "』") on
    // their edge: such a bracket keeps its ink to one corner of its em, so the gap on its open
    // side holds half an em of its own beside a word space ("「설정」 열기"). A group's last mark
    // low on the line or the next group's first mark high on it, narrow and about half a glyph
    // tall beside a full glyph, lets the gap reach `bracketLimit`.
    static std::vector<std::vector<std::size_t>> joinAtCornerBrackets(const std::vector<PixelRect>& boxes,
                                                                      std::vector<std::vector<std::size_t>> groups,
                                                                      double bracketLimit, double referenceHeight);

    // Joins neighbouring groups of `split` back into one across a quote mark on their edge
    // ("ปลดล็อก “ประตูหน้า” แล้ว"): on a line of short letters a Latin quote stands high and
    // keeps its ink to one side of its advance, so the space on its open side comes out wide. A
    // group's last mark, or the next group's first, clear of the full glyph beside it, small,
    // and set over that glyph's upper part (one mark, or the two of a double quote) lets the
    // gap reach `quoteLimit`.
    static std::vector<std::vector<std::size_t>> joinAtQuoteMarks(const std::vector<PixelRect>& boxes,
                                                                  std::vector<std::vector<std::size_t>> groups,
                                                                  double quoteLimit, double referenceHeight);

    // The box around the boxes of `group`.
    static PixelRect extent(const std::vector<PixelRect>& boxes, const std::vector<std::size_t>& group);

    // The median of the heights (0 for none).
    static double medianHeight(const std::vector<PixelRect>& boxes);
};

} // namespace kelvora
