#pragma once

#include <vector>

#include "vision/text/ScreenTextFinder.h"

namespace kelvora {

// What changed between two reads of one screen: blocks that appeared, blocks that vanished, and the
// later read's blocks that kept a partner (a block within the radius whose text equals theirs or
// contains it, or is contained in it, ignoring case and surrounding spaces).
struct LabelDelta {
    std::vector<ScreenTextCandidateInfo> added;
    std::vector<ScreenTextCandidateInfo> removed;
    std::vector<ScreenTextCandidateInfo> matched;

    bool operator==(const LabelDelta&) const = default;
};

// Each earlier block partners at most one later block, the first in order. Pure; safe on any thread.
LabelDelta labelDelta(const std::vector<ScreenTextCandidateInfo>& before,
                      const std::vector<ScreenTextCandidateInfo>& after, double radius);

} // namespace kelvora
