#pragma once

#include <functional>
#include <vector>

#include "vision/text/TextRegionDetector.h"

namespace kelvora {

// A Hangul syllable stacks its tail under its lead and vowel with a sliver of ground between
// ("일": "이" over "ㄹ"). Alone on a label, the region finder chains the two rows apart, and each
// reads as a syllable of its own ("인", "을"). Lines of text stand a fifth of their height apart
// or more; a syllable's rows far closer, and together they fill one square cell.
class StackedRegions {
public:
    // `regions` with each pair that stands one over the other, across the same columns, nearly
    // touching and about as wide as the two are tall, joined into one region.
    static std::vector<TextRegion> joinStackedRows(std::vector<TextRegion> regions);

    // `regions` with each pair for which `stacked(upper, lower)` holds joined into one region,
    // until no such pair is left.
    static std::vector<TextRegion> joinPairs(std::vector<TextRegion> regions,
                                             const std::function<bool(const TextRegion&, const TextRegion&)>& stacked);
};

} // namespace kelvora
