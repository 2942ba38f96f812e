#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vision/text/PixelColor.h"
#include "vision/text/ScreenRect.h"
#include "vision/text/ScreenTextCandidateInfo.h"

namespace kelvora {

// The hit a text search selected.
struct ScreenTextMatch {
    std::string text;  // the reading that matched, as recognized (not folded)
    float confidence = 0;
    std::int64_t centerX = 0;  // where to tap: the matched part of the text when it can be placed,
    std::int64_t centerY = 0;  // else the block's centre
    ScreenRect boundingBox;    // the whole block
    std::optional<PixelColor> textColor;
    std::optional<PixelColor> backgroundColor;

    bool operator==(const ScreenTextMatch&) const = default;
};

// The outcome of one text search.
struct ScreenTextFindResult {
    std::vector<std::string> allTexts;  // every block's best reading, in recognition order
    std::int64_t matchCount = 0;
    std::optional<ScreenTextMatch> match;  // none without a hit, or when the index selects none
    std::vector<ScreenTextCandidateInfo> allCandidates;  // every hit, in reading order
    std::optional<std::string> caseInsensitiveRecovery;  // the reading, when only ignoring case found it
    // The screenshot could not be read: it did not decode, or the recognition the result rests
    // on failed. The other fields are as for a screen without text, so callers that conclude
    // from an absence (a label is gone) must check this first.
    bool unreadable = false;

    bool operator==(const ScreenTextFindResult&) const = default;
};

} // namespace kelvora
