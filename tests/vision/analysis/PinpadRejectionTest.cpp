#include <gtest/gtest.h>

#include "vision/analysis/PinpadRejection.h"

namespace kelvora::PinpadDetector {
namespace {

// Columns at x 100, 200, 300; rows at y 500, 600, 700, "0" at 800, with some keys moved.
CentreMap keys(const std::string& digits, const std::map<std::string, ScreenPoint>& moved = {}) {
    CentreMap map;
    for (char d : digits) {
        const PinpadSlot& slot = slotOf(std::string(1, d));
        map[std::string(1, d)] = {100.0 + 100 * slot.col, 500.0 + 100 * slot.row};
    }
    for (const auto& [digit, point] : moved) map[digit] = point;
    return map;
}

const std::string kSecondKeypad =
    " \u2014 a SECOND KEYPAD in frame is the usual cause, and scrolling it out of shot is the only cure";

TEST(PinpadRejectionTest, ExplainsTheFirstFailedCheckOfTheLayout) {
    const std::vector<std::pair<CentreMap, std::string>> cases{
        {keys("124578"), "no digit was read in column(s) 2 \u2014 a keypad needs at least one key in each of the three"},
        {keys("2580"), "no digit was read in column(s) 0,2 \u2014 a keypad needs at least one key in each of the three"},
        {keys("123456789", {{"1", {350.9, 500}}, {"4", {350, 600}}, {"7", {350, 700}}}),
         "column means are out of order: col0=350, col1=200, col2=300 px"},
        {keys("123456"), "no digit was read in row(s) 2 \u2014 rows 0\u20132 must each contribute at least one key"},
        {keys("123456789", {{"3", {300, 1400}}}),
         "row 0 sits at or below row 1 (mean Y 800 vs 600 px); digit '3' @(300,1400) lies 900 px below its row-mates "
         "(median Y 500)" + kSecondKeypad},
        // A row of one key has no row-mates: no note.
        {keys("1456789", {{"1", {100, 650}}}), "row 0 sits at or below row 1 (mean Y 650 vs 600 px)"},
        {keys("123456789", {{"5", {200, 900.5}}, {"4", {100, 650}}}),
         "row 1 sits at or below row 2 (mean Y 716 vs 700 px); digit '5' @(200,900) lies 275 px below its row-mates "
         "(median Y 625)" + kSecondKeypad},
        {keys("123456789", {{"7", {100, 850}}, {"8", {200, 850}}, {"9", {300, 850}}}),
         "row pitch is uneven: 100 px then 250 px (tolerance \u00D72.0)"},
        {keys("123456789", {{"3", {520, 500}}, {"6", {520, 600}}, {"9", {520, 700}}}),
         "column pitch is uneven: 100 px then 320 px (tolerance \u00D72.0)"},
        {keys("1234567890", {{"0", {200, 700}}}), "the '0' key sits at Y 700 px, not below row 2 (700 px)"},
        {keys("1234567890"), "the arrangement failed the canonical 3\u00D74 check; see the OCR dump below"},
    };
    for (const auto& [observed, text] : cases) EXPECT_EQ(explainGeometry(observed), text);
}

TEST(PinpadRejectionTest, DescribesEveryReasonInItsOwnWords) {
    const std::vector<std::pair<Rejection, std::string>> cases{
        {Rejection::tooFewDigits(4, {"0", "5", "6", "7", "8", "9"}),
         "too few digit keys readable \u2014 observed 4/10, need \u22656 to reconstruct the rest; not read: "
         "0,5,6,7,8,9"},
        {Rejection(Rejection::NonCanonicalGeometry{6, {"0", "3", "6", "9"}, "a complaint"}),
         "digit positions are not a canonical 3\u00D74 keypad \u2014 a complaint. Observed 6/10 keys (not read: "
         "0,3,6,9); the count is fine, the ARRANGEMENT is not, so extrapolation refused to guess"},
        {Rejection(Rejection::InvalidGridGeometry{3}),
         "all ten digits observed but their positions do not form a canonical 3\u00D74 keypad (column/row order or "
         "spacing check failed; 3 readable action block(s) nearby) \u2014 action-key evidence cannot vouch for a "
         "non-keypad arrangement (criterion 4)"},
        {Rejection(Rejection::InsufficientActionEvidence{1, 0, 7}),
         "digit grid OK (7/10 keys observed directly) but no acceptance tier satisfied: 1 readable action block(s) "
         "near the pad (Tier 1 needs \u22652), 0 block(s) inside a bottom-row action cell (Tier 2 needs \u22651), "
         "and observed digits < 8 (Tier 3)"},
        {Rejection(Rejection::AmbiguousPads{{{10, 400, 300, 420.7}, {10, 1200, 300, 420}}}),
         "2 valid keypads in frame \u2014 (10,400 300\u00D7420), (10,1200 300\u00D7420) \u2014 refusing to pick one "
         "silently; scroll the extra pad out of shot (a pad-selection lever arrives with the correctness plan, stage "
         "4)"},
        {Rejection(Rejection::DegenerateRect{}), "digit keys resolved but their bounding rect is degenerate"},
    };
    for (const auto& [rejection, text] : cases) EXPECT_EQ(rejection.description(), text);
}

TEST(PinpadRejectionTest, PositionsAreTruncatedTowardZero) {
    EXPECT_EQ(describePoint({812.9, -3.7}), "@(812,-3)");
    EXPECT_EQ(describeRect({0.5, 1.99, 300.999, 420.01}), "(0,1 300\u00D7420)");
}

} // namespace
} // namespace kelvora::PinpadDetector
