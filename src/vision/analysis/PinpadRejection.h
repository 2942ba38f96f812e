#pragma once

#include <string>
#include <variant>
#include <vector>

#include "vision/analysis/PinpadGeometry.h"

namespace kelvora::PinpadDetector {

// Why no keypad was accepted, with the counts and positions that decided it.
class Rejection {
public:
    struct TooFewDigits {
        int observed = 0;
        std::vector<std::string> missing;
        bool operator==(const TooFewDigits&) const = default;
    };
    struct NonCanonicalGeometry {
        int observed = 0;
        std::vector<std::string> missing;
        std::string complaint;
        bool operator==(const NonCanonicalGeometry&) const = default;
    };
    struct InvalidGridGeometry {
        int actionCount = 0;
        bool operator==(const InvalidGridGeometry&) const = default;
    };
    struct InsufficientActionEvidence {
        int actionCount = 0;
        int actionCellBlocks = 0;
        int observedDigits = 0;
        bool operator==(const InsufficientActionEvidence&) const = default;
    };
    struct AmbiguousPads {
        std::vector<ScreenRect> rects;
        bool operator==(const AmbiguousPads&) const = default;
    };
    struct DegenerateRect {
        bool operator==(const DegenerateRect&) const = default;
    };
    using Reason = std::variant<TooFewDigits, NonCanonicalGeometry, InvalidGridGeometry, InsufficientActionEvidence,
                                AmbiguousPads, DegenerateRect>;

    Rejection(Reason reason) : reason(std::move(reason)) {}  // NOLINT: a reason is a rejection

    static Rejection tooFewDigits(int observed, std::vector<std::string> missing);

    // The explanation the run log shows after the brick's prefix.
    std::string description() const;

    bool operator==(const Rejection&) const = default;

    Reason reason;
};

// The first failed check of the canonical 3 x 4 layout, for nonCanonicalGeometry.
std::string explainGeometry(const CentreMap& observed);
// "@(x,y)" and "(minX,minY width×height)", values truncated toward zero.
std::string describePoint(const ScreenPoint& point);
std::string describeRect(const ScreenRect& rect);

// The digits of `digitKeys` that `present` lacks, in that order.
template <typename Map>
std::vector<std::string> missingDigits(const Map& present) {
    std::vector<std::string> missing;
    for (std::string_view digit : digitKeys)
        if (!present.contains(std::string(digit))) missing.emplace_back(digit);
    return missing;
}

} // namespace kelvora::PinpadDetector
