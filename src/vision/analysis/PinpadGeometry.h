#pragma once

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vision/text/ScreenTextFinder.h"

namespace kelvora {

// A point in screenshot pixels, origin top-left, y downwards.
struct ScreenPoint {
    double x = 0;
    double y = 0;

    bool operator==(const ScreenPoint&) const = default;
};

// The geometric core of the keypad detector: the canonical 1-2-3 / 4-5-6 / 7-8-9 / action-0-action
// layout, digit and action keys read from text blocks, and a 3 x 4 grid fitted to key centres.
// Pure functions; safe on any thread.
namespace PinpadDetector {

struct PinpadSlot {
    std::string_view digit;
    int col = 0;
    int row = 0;
};

// Digit -> centre.
using CentreMap = std::map<std::string, ScreenPoint>;
// Digit -> the block read for it.
using DigitBlocks = std::map<std::string, ScreenTextCandidateInfo>;

// The ten keys in the order every function visits them.
extern const std::array<PinpadSlot, 10> canonicalSlots;
// "0" to "9"; every list of missing digits is in this order.
extern const std::array<std::string_view, 10> digitKeys;
// Digit -> single-character readings that recognition reports in its place. Built once.
const std::map<std::string, std::set<std::string>>& lookalikeDigits();

struct GridFit {
    std::array<double, 3> colXs{};
    std::array<double, 4> rowYs{};
    double colPitch = 0;
    double rowPitch = 0;

    bool operator==(const GridFit&) const = default;
};

// The slot of a digit; every digit "0" to "9" has one.
const PinpadSlot& slotOf(std::string_view digit);

// `text` trimmed of whitespace and newlines; the digit it reads as, or none.
std::optional<std::string> normalizedDigit(std::string_view text);
bool isActionBlock(const ScreenTextCandidateInfo& block);
// An action block of at most 12 characters and fewer than three words.
bool isShortActionText(const ScreenTextCandidateInfo& block);
// The mean of the two middle values for an even count; 0 for none.
double median(std::vector<double> values);
std::optional<GridFit> fitGrid(const CentreMap& centres, std::optional<double> zeroY);
std::pair<DigitBlocks, std::vector<std::string>> discardVerticalOutliers(const DigitBlocks& blocks);
std::pair<CentreMap, std::vector<std::string>> pruneWorstFits(CentreMap centres);
std::optional<double> estimateActionRowY(const std::vector<ScreenTextCandidateInfo>& blocks, const GridFit& fit);
std::optional<CentreMap> reconstructMissingKeys(const CentreMap& centres, std::optional<double> zeroY);
int countActionCellBlocks(const std::vector<ScreenTextCandidateInfo>& blocks, const GridFit& fit);

// Block centres as points.
CentreMap centresOf(const DigitBlocks& blocks);

} // namespace PinpadDetector
} // namespace kelvora
