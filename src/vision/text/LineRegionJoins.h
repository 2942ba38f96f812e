#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "vision/text/TextRegionDetector.h"

namespace kelvora::LineRegionJoins {

// The nearest region right of `regions[i]` on its line (their rows overlapping), none when
// there is none.
std::optional<std::size_t> nextOnLine(const std::vector<TextRegion>& regions, std::size_t i);

// `right`, the next region of `left`'s line, joined into it: its glyphs and box, the larger
// glyph height; only the icons at the joined label's ends stay peeled.
void joinInto(TextRegion& left, const TextRegion& right);

} // namespace kelvora::LineRegionJoins
