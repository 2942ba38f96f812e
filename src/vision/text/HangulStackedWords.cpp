#include "vision/text/HangulStackedWords.h"

#include <algorithm>

#include "vision/text/InkWindow.h"
#include "vision/text/StackedRegions.h"

namespace kelvora {
namespace {

bool stackedRows(const TextRegion& upper, const TextRegion& lower) {
    const PixelRect& a = upper.box;
    const PixelRect& b = lower.box;
    if (a.empty() || b.empty() || b.centerY() <= a.bottom() || a.centerY() >= b.y) return false;
    const PixelRect both = a.united(b);
    const int across = a.columnOverlap(b);
    const int gap = b.y - a.bottom();
    // Lines stand a fifth of their height apart and are each half of their pair's height or
    // less; a word's rows nearly touch or overlap, and the taller holds most of the cells' height.
    return 10 * across >= 7 * std::min(a.width, b.width) && 12 * gap <= both.height &&
           20 * both.height <= 37 * std::max(a.height, b.height) && both.width <= 5 * both.height;
}

// A lone syllable whose tail stands under a flat vowel ("금": "그" over "ㅁ") at a large size: the
// tail is narrower than the row above it and lies within its columns, the two make one square
// cell, and the tail is shorter than that row but no underline.
bool tailUnderSyllable(const TextRegion& upper, const TextRegion& lower) {
    const PixelRect& a = upper.box;
    const PixelRect& b = lower.box;
    if (a.empty() || b.empty() || b.y < a.bottom()) return false;
    const PixelRect both = a.united(b);
    const int slack = std::max(2, a.width / 20);
    const int gap = b.y - a.bottom();
    // Two lines of one syllable each stand twice as tall as wide; a cell is square.
    return b.x >= a.x - slack && b.right() <= a.right() + slack && b.width <= a.width && 6 * gap <= both.height &&
           b.height <= a.height && 3 * b.height >= a.height && 4 * both.width >= 3 * both.height &&
           4 * both.width <= 5 * both.height;
}

// The box of the ink of `gray` that encloses `box` as a counter: one mark round it, ground at
// its middle, a stroke's width clear of the window looked in. Empty where there is none.
PixelRect enclosingOutline(Pix* gray, const PixelRect& box) {
    const int room = box.height + box.width / 2;
    const InkWindow ink(gray, {box.x - room, box.y - room, box.width + 2 * room, box.height + 2 * room});
    if (ink.empty() || ink.ink(box.x + box.width / 2, box.y + box.height / 2)) return {};
    const PixelRect& r = ink.rect();
    for (const auto& points : ink.marks()) {
        const PixelRect mark = boxOfPoints(points);
        if (mark.x < box.x && mark.right() > box.right() && mark.y < box.y && mark.bottom() > box.bottom() && mark.x > r.x &&
            mark.y > r.y && mark.right() < r.right() && mark.bottom() < r.bottom())
            return {mark.x - 1, mark.y - 1, mark.width + 2, mark.height + 2};  // as the detector grows its marks
    }
    return {};
}

}  // namespace

std::vector<TextRegion> HangulStackedWords::outlineCounters(Pix* gray, std::vector<TextRegion> regions) {
    if (!gray) return regions;
    for (auto& lower : regions) {
        if (lower.glyphs.size() != 1) continue;
        const PixelRect outline = enclosingOutline(gray, lower.box);
        if (outline.empty()) continue;
        TextRegion grown = lower;
        grown.box = outline;
        grown.glyphs = {outline};
        grown.glyphHeight = outline.height;
        const bool under = std::any_of(regions.begin(), regions.end(), [&](const TextRegion& upper) {
            return &upper != &lower && tailUnderSyllable(upper, grown);
        });
        if (under) lower = std::move(grown);
    }
    return regions;
}

std::vector<TextRegion> HangulStackedWords::join(std::vector<TextRegion> regions) {
    return StackedRegions::joinPairs(std::move(regions), [](const TextRegion& upper, const TextRegion& lower) {
        return stackedRows(upper, lower) || tailUnderSyllable(upper, lower);
    });
}

}  // namespace kelvora
