#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "testing/TextBlocks.h"
#include "vision/analysis/PinpadDetector.h"

namespace kelvora::PinpadDetector {
namespace {

using Blocks = std::vector<ScreenTextCandidateInfo>;

// A keypad with columns at x 200, 400, 600 and rows 200 px apart from `top`; digit boxes 40 x 60.
Blocks keypad(const std::string& digits, std::int64_t top = 1000) {
    Blocks blocks;
    for (char d : digits) {
        const PinpadSlot& slot = slotOf(std::string(1, d));
        blocks.push_back(textBlock(std::string(1, d), 200 + 200 * slot.col, top + 200 * slot.row));
    }
    return blocks;
}

Blocks operator+(Blocks a, const Blocks& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

PinpadMatch match(const Outcome& outcome) {
    if (const auto* m = std::get_if<PinpadMatch>(&outcome)) return *m;
    ADD_FAILURE() << "rejected: " << std::get<Rejection>(outcome).description();
    return {};
}

std::string rejection(const Outcome& outcome) {
    if (const auto* r = std::get_if<Rejection>(&outcome)) return r->description();
    return "accepted";
}

TEST(PinpadDetectorTest, AcceptsKeypadsByTheirTiers) {
    struct Case {
        const char* name;
        Blocks blocks;
        int actionBlockCount;
    };
    const std::vector<Case> cases{
        {"tier 1: Delete and OK beside 0",
         keypad("1234567890") + Blocks{textBlock("Delete", 200, 1600, 120), textBlock("OK", 600, 1600)}, 2},
        {"tier 3: ten digits and nothing else", keypad("1234567890"), 0},
        // Delete is near the pad and in the action cell: it counts twice.
        {"tier 2: seven digits and Delete left of 0", keypad("1234679") + Blocks{textBlock("Delete", 200, 1600, 120)}, 2},
        {"tier 3: eight digits", keypad("12345689"), 0},
        {"a block reading 12 is no action", keypad("1234567890") + Blocks{textBlock("12", 600, 1600)}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PinpadMatch& m = match(detect(c.blocks));
        EXPECT_EQ(m.actionBlockCount, c.actionBlockCount);
        EXPECT_TRUE(m.discardedOutliers.empty());
        ASSERT_EQ(m.digitCenters.size(), 10u);
        for (const PinpadSlot& slot : canonicalSlots)
            EXPECT_EQ(m.digitCenters.at(std::string(slot.digit)), (ScreenPoint{200.0 + 200 * slot.col, 1000.0 + 200 * slot.row}))
                << slot.digit;
    }
}

TEST(PinpadDetectorTest, TheKeypadRectangleEnclosesTheKeysBoxesAndPoints) {
    const PinpadMatch& m = match(detect(keypad("1234567890")));
    EXPECT_EQ(m.pinpadRect, (ScreenRect{180, 970, 440, 660}));
    // Unread keys contribute their points, not boxes.
    const PinpadMatch& seven = match(detect(keypad("1234679") + Blocks{textBlock("Delete", 200, 1600, 120)}));
    EXPECT_EQ(seven.pinpadRect, (ScreenRect{180, 970, 440, 630}));
}

TEST(PinpadDetectorTest, ExplainsWhyNoKeypadIsAccepted) {
    const std::vector<std::pair<Blocks, std::string>> cases{
        {keypad("1234679"),
         "digit grid OK (7/10 keys observed directly) but no acceptance tier satisfied: 0 readable action block(s) near "
         "the pad (Tier 1 needs \u22652), 0 block(s) inside a bottom-row action cell (Tier 2 needs \u22651), and "
         "observed digits < 8 (Tier 3)"},
        {keypad("12345"),
         "too few digit keys readable \u2014 observed 5/10, need \u22656 to reconstruct the rest; not read: 0,6,7,8,9"},
        {{}, "too few digit keys readable \u2014 observed 0/10, need \u22656 to reconstruct the rest; not read: "
             "0,1,2,3,4,5,6,7,8,9"},
        {keypad("1234567890") + keypad("1234567890", 2800),
         "2 valid keypads in frame \u2014 (180,970 440\u00D7660), (180,2770 440\u00D7660) \u2014 refusing to pick one "
         "silently; scroll the extra pad out of shot (a pad-selection lever arrives with the correctness plan, stage 4)"},
        {keypad("124578"),
         "digit positions are not a canonical 3\u00D74 keypad \u2014 no digit was read in column(s) 2 \u2014 a keypad "
         "needs at least one key in each of the three. Observed 6/10 keys (not read: 0,3,6,9); the count is fine, the "
         "ARRANGEMENT is not, so extrapolation refused to guess"},
    };
    for (const auto& [blocks, text] : cases) EXPECT_EQ(rejection(detect(blocks)), text);
}

TEST(PinpadDetectorTest, AllTenKeysOutOfShapeCannotBeVouchedFor) {
    // Row 2 sits 420 px below row 1, row 1 200 px below row 0: more than twice.
    Blocks blocks = keypad("1234567890") + Blocks{textBlock("Delete", 200, 1820, 120), textBlock("OK", 600, 1820)};
    for (auto& b : blocks)
        if (b.text == "7" || b.text == "8" || b.text == "9" || b.text == "0") {
            b.centerY += 220;
            b.boundingBox.y += 220;
        }
    EXPECT_EQ(rejection(detect(blocks)),
              "all ten digits observed but their positions do not form a canonical 3\u00D74 keypad (column/row order "
              "or spacing check failed; 2 readable action block(s) nearby) \u2014 action-key evidence cannot vouch for "
              "a non-keypad arrangement (criterion 4)");
}

TEST(PinpadDetectorTest, KeysWithoutAreaGiveADegenerateRectangle) {
    DigitBlocks flat;
    for (const PinpadSlot& slot : canonicalSlots) {
        ScreenTextCandidateInfo b{std::string(slot.digit), 0.9f, 200, 1000, {200, 1000, 0, 0}};
        b.centerX += 200 * slot.col;
        b.centerY += 200 * slot.row;
        b.boundingBox = {std::nan(""), 0, 0, 0};
        flat[std::string(slot.digit)] = b;
    }
    EXPECT_EQ(rejection(evaluate(flat, {})), "digit keys resolved but their bounding rect is degenerate");
}

TEST(PinpadDetectorTest, ALoneDigitAboveThePadIsListedAsDiscarded) {
    const PinpadMatch& m = match(detect(Blocks{textBlock("4", 400, 300)} + keypad("12356890")));
    EXPECT_EQ(m.discardedOutliers, std::vector<std::string>{"4"});
    EXPECT_EQ(m.digitCenters.at("4"), (ScreenPoint{200, 1200}));
    EXPECT_EQ(m.digitCenters.at("7"), (ScreenPoint{200, 1400}));
    // A digit the pad has read itself adds nothing.
    EXPECT_TRUE(match(detect(Blocks{textBlock("4", 400, 300)} + keypad("1234567890"))).discardedOutliers.empty());
}

TEST(PinpadDetectorTest, TheBetterReadOfARepeatedDigitIsUsed) {
    for (float hintConfidence : {0.5f, 0.95f}) {
        Blocks blocks = keypad("1234567890") + Blocks{textBlock("5", 650, 1280, 40, 30, hintConfidence)};
        const auto candidates = padCandidates(blocks);
        ASSERT_EQ(candidates.size(), 1u);
        EXPECT_EQ(candidates[0].memberCount, 11);
        EXPECT_EQ(candidates[0].digitBlocks.at("5").centerX, hintConfidence > 0.9f ? 650 : 400);
    }
}

TEST(PinpadDetectorTest, ClustersSplitBeyondTwoAndAQuarterRowPitches) {
    // Rows 100 px apart, boxes 40 px high: pitch 100, threshold 215.
    const auto rows = [](std::int64_t extraY) {
        Blocks blocks;
        for (const PinpadSlot& slot : canonicalSlots)
            blocks.push_back(textBlock(std::string(slot.digit), 100 + 100 * slot.col, 500 + 100 * slot.row, 30, 40));
        blocks.push_back(textBlock("5", 800, 800 + extraY, 30, 40, 0.1f));
        return blocks;
    };
    const auto joined = padCandidates(rows(215));
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(joined[0].memberCount, 11);
    EXPECT_EQ(joined[0].yRange.lowerBound, 500);
    EXPECT_EQ(joined[0].yRange.upperBound, 1015);
    const auto split = padCandidates(rows(216));
    ASSERT_EQ(split.size(), 2u);
    EXPECT_EQ(split[0].memberCount, 10);
    EXPECT_EQ(split[1].memberCount, 1);
}

TEST(PinpadDetectorTest, ALetterOReadForZeroCountsAsZero) {
    Blocks blocks = keypad("123456789") + Blocks{textBlock("O", 400, 1600)};
    EXPECT_EQ(match(detect(blocks)).digitCenters.at("0"), (ScreenPoint{400, 1600}));
}

TEST(PinpadDetectorTest, OfTwoRejectedPadsTheFullerOneExplains) {
    // Upper: six digits without a column 2; lower: seven digits on a grid without evidence.
    const Blocks blocks = keypad("124578", 200) + keypad("1234679", 2000);
    EXPECT_THAT(rejection(detect(blocks)), ::testing::StartsWith("digit grid OK (7/10"));
}

} // namespace
} // namespace kelvora::PinpadDetector
