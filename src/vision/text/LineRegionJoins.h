#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "vision/text/TextRegionDetector.h"

struct Pix;

namespace kelvora::LineRegionJoins {

// The band two regions of one line share: their baseline and the top of their capitals and
// figures (small letters may set one region's glyphs at the x-height).
struct Band {
    int baseline = 0, top = 0;
    double cap() const { return baseline - top; }
};

// The band of `left` and `right`, none where their glyph sizes or baselines differ.
std::optional<Band> sharedBand(const TextRegion& left, const TextRegion& right);

// The one mark in the gap between `left` and `right`, in rows `top` to `bottom` (exclusive), none
// where there is none or more.
std::optional<PixelRect> loneMarkBetween(Pix* gray, const TextRegion& left, const TextRegion& right, int top, int bottom);

// The one mark between `left` and `right` in `band` (a third of the band's height over and under
// it), none where there is none or more.
std::optional<PixelRect> loneMarkBetween(Pix* gray, const TextRegion& left, const TextRegion& right, const Band& band);

// Whether `mark` is a round dot raised off `baseline` where a stop sits, by glyphs `height` tall
// (a middle dot).
bool raisedDot(const PixelRect& mark, int baseline, double height);

// A region's baseline: the median foot of its glyphs (descenders reach past it). `r` holds glyphs.
int baselineOf(const TextRegion& r);

// The nearest region right of `regions[i]` on its line (their rows overlapping), none when
// there is none.
std::optional<std::size_t> nextOnLine(const std::vector<TextRegion>& regions, std::size_t i);

// `right`, the next region of `left`'s line, joined into it: its glyphs and box, the larger
// glyph height; only the icons at the joined label's ends stay peeled.
void joinInto(TextRegion& left, const TextRegion& right);

// `mark`, ink between `region` and the next on its line (a dot), taken among its glyphs.
void takeMark(TextRegion& region, const PixelRect& mark);

// Each region joined with the next on its line where `joins(left, right)` holds, the joined
// label tried again since it may run on into a third part. `joins` may add to `left` the ink
// between the two (a dot) where it holds. `right` is the element of `regions` itself, so
// `&right - regions.data()` is its index.
void joinWhere(std::vector<TextRegion>& regions, const std::function<bool(TextRegion& left, const TextRegion& right)>& joins);

// Each region joined with the next on its line across the lone mark `markBetween` finds in the
// gap between them (a dot, a dash the region finder shed), the mark kept among its glyphs.
void joinAcrossMarks(std::vector<TextRegion>& regions,
                     const std::function<std::optional<PixelRect>(const TextRegion& left, const TextRegion& right)>& markBetween);

} // namespace kelvora::LineRegionJoins
