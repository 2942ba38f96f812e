#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "domain/script/StepParameterEnums.h"
#include "engine/bricks/screen/ListLabelFilters.h"
#include "vision/text/ScreenRect.h"

namespace kelvora::ListPick {

// How far beyond the measured list the item may stand: a fifth of a large region, else a fixed
// band (80 px across, 200 px down).
struct Margins {
    std::int64_t x = 0;
    std::int64_t y = 0;

    bool operator==(const Margins&) const = default;
};
Margins searchMargins(const ListLabelFilters::ListRegion& region);

// The rectangle the region search reads: the region widened by the margins.
ScreenRect searchRect(const ListLabelFilters::ListRegion& region, const Margins& margins);

// The labels of `labels` whose centre lies in the region widened by the margins, bounds included.
std::vector<ScreenTextCandidateInfo> labelsInRegion(const std::vector<ScreenTextCandidateInfo>& labels,
                                                    const ListLabelFilters::ListRegion& region,
                                                    const Margins& margins);

// The labels naming the item, ignoring case (accents count): the whole trimmed text, or with
// `partialMatch` a text containing it. In reading order.
std::vector<ScreenTextCandidateInfo> itemMatches(const std::vector<ScreenTextCandidateInfo>& labels,
                                                 const std::string& item, bool partialMatch);

// A swipe through the region's centre, 60 % of its extent along the direction (120 to 700 px
// vertically, 120 to 500 px horizontally).
struct SwipePath {
    std::int64_t fromX = 0;
    std::int64_t fromY = 0;
    std::int64_t toX = 0;
    std::int64_t toY = 0;

    bool operator==(const SwipePath&) const = default;
};
SwipePath swipePath(const ListLabelFilters::ListRegion& region, SwipeDirection direction);

} // namespace kelvora::ListPick
