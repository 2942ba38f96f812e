#pragma once

#include <cstdint>
#include <string>

#include "vision/text/ScreenRect.h"

namespace kelvora {

// One recognized text block in screenshot pixels.
struct ScreenTextCandidateInfo {
    std::string text;
    float confidence = 0;
    std::int64_t centerX = 0;
    std::int64_t centerY = 0;
    ScreenRect boundingBox;

    bool operator==(const ScreenTextCandidateInfo&) const = default;
};

} // namespace kelvora
