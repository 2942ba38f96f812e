#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vision/text/ScreenTextCandidateInfo.h"

namespace kelvora {

struct ScriptStep;

// One read of a filtered list: the labels matching the wanted text, told apart by their height
// against the filter field.
struct FilterResultSearch {
    std::optional<ScreenTextCandidateInfo> hit;  // the row the match index selects
    std::int64_t rowCount = 0;                   // below the field
    std::int64_t aboveCount = 0;                 // static page text above the field
    std::int64_t echoCount = 0;                  // level with the field: the typed query itself

    bool operator==(const FilterResultSearch&) const = default;
};

namespace FilterResults {

// The row tolerance of the brick: a match within this many pixels of the field's centre is its echo.
inline constexpr std::int64_t echoTolerance = 24;

// Classifies the labels matching `result` (ignoring case, accents kept; whole text, or contained
// with the step's partialMatch) and picks the row of the step's match index in reading order.
// Pure.
FilterResultSearch searchFilterResults(const std::string& result, const std::vector<ScreenTextCandidateInfo>& labels,
                                       std::int64_t fieldCenterY, const ScriptStep& step, std::int64_t tolerance);

} // namespace FilterResults
} // namespace kelvora
