#pragma once

#include <optional>
#include <string>
#include <vector>

#include "vision/text/ScreenTextCandidateInfo.h"

namespace kelvora::PopupPick {

// The labels that name the item: containing it ignoring case with `partialMatch`, else equal to
// it exactly or ignoring case (accents count). In input order.
std::vector<ScreenTextCandidateInfo> itemCandidates(const std::vector<ScreenTextCandidateInfo>& labels,
                                                    const std::string& item, bool partialMatch);

// Exact names first, then the rest, each group in reading order.
std::vector<ScreenTextCandidateInfo> rankPopupCandidates(const std::vector<ScreenTextCandidateInfo>& candidates,
                                                         const std::string& item);

// The candidate that comes first in reading order when met one by one, in input order.
std::optional<ScreenTextCandidateInfo> firstStageChoice(const std::vector<ScreenTextCandidateInfo>& candidates);

} // namespace kelvora::PopupPick
