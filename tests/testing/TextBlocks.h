#pragma once

#include <string>

#include "vision/text/ScreenTextFinder.h"

namespace kelvora {

// A recognized block centred on (centerX, centerY), as the screen-analysis tests build them.
inline ScreenTextCandidateInfo textBlock(std::string text, std::int64_t centerX, std::int64_t centerY,
                                         double width = 40, double height = 60, float confidence = 0.9f) {
    return {std::move(text), confidence, centerX, centerY,
            {static_cast<double>(centerX) - width / 2, static_cast<double>(centerY) - height / 2, width, height}};
}

} // namespace kelvora
