#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "vision/analysis/PinpadGeometry.h"
#include "vision/analysis/PinpadRejection.h"

namespace kelvora {

// An accepted keypad.
struct PinpadMatch {
    // All ten digits: read keys keep their block centre, unread keys get their grid position.
    PinpadDetector::CentreMap digitCenters;
    ScreenRect pinpadRect;
    int actionBlockCount = 0;
    // Digits read but not used for this keypad, ascending.
    std::vector<std::string> discardedOutliers;

    bool operator==(const PinpadMatch&) const = default;
};

// Finds an on-screen numeric keypad among the text blocks of one screenshot. Conservative: the
// digits must form the canonical 3 x 4 grid, independent evidence must vouch for it, and two
// qualifying keypads are refused. Pure; safe on any thread.
namespace PinpadDetector {

// Digit blocks clustered into a band without a vertical gap of more than about two key rows.
struct PadCandidate {
    DigitBlocks digitBlocks;
    int memberCount = 0;
    struct Range {
        double lowerBound = 0;
        double upperBound = 0;
        bool operator==(const Range&) const = default;
    };
    Range yRange;  // smallest to largest centre y, inclusive

    bool operator==(const PadCandidate&) const = default;
};

using Outcome = std::variant<PinpadMatch, Rejection>;

Outcome detect(const std::vector<ScreenTextCandidateInfo>& blocks);
// Top to bottom.
std::vector<PadCandidate> padCandidates(const std::vector<ScreenTextCandidateInfo>& blocks);
Outcome evaluate(const DigitBlocks& digitBlocks, const std::vector<ScreenTextCandidateInfo>& allBlocks);

} // namespace PinpadDetector
} // namespace kelvora
