#include <gtest/gtest.h>

#include "testing/TextBlocks.h"
#include "vision/analysis/LabelDelta.h"

namespace kelvora {
namespace {

using Blocks = std::vector<ScreenTextCandidateInfo>;

std::vector<std::string> texts(const Blocks& blocks) {
    std::vector<std::string> out;
    for (const auto& b : blocks) out.push_back(b.text);
    return out;
}

TEST(LabelDeltaTest, SplitsTwoReadsIntoAddedRemovedAndMatched) {
    struct Case {
        const char* name;
        Blocks before;
        Blocks after;
        std::vector<std::string> added, removed, matched;
    };
    const std::vector<Case> cases{
        {"nothing before", {}, {textBlock("A", 0, 0), textBlock("B", 0, 50)}, {"A", "B"}, {}, {}},
        {"nothing after", {textBlock("A", 0, 0), textBlock("B", 0, 50)}, {}, {}, {"A", "B"}, {}},
        {"exactly at the radius", {textBlock("Wi-Fi", 100, 100)}, {textBlock("Wi-Fi", 108, 100)}, {}, {}, {"Wi-Fi"}},
        {"just beyond it", {textBlock("Wi-Fi", 100, 100)}, {textBlock("Wi-Fi", 106, 107)}, {"Wi-Fi"}, {"Wi-Fi"}, {}},
        {"case and surrounding spaces", {textBlock("  SETTINGS\n", 10, 10)}, {textBlock("Settings", 10, 10)}, {}, {},
         {"Settings"}},
        {"a label and the label with its value", {textBlock("Volume", 10, 10)}, {textBlock("Volume 40%", 12, 10)}, {},
         {}, {"Volume 40%"}},
        {"the other way round", {textBlock("Volume 40%", 10, 10)}, {textBlock("volume", 10, 10)}, {}, {}, {"volume"}},
        {"different texts", {textBlock("Cancel", 10, 10)}, {textBlock("Done", 10, 10)}, {"Done"}, {"Cancel"}, {}},
        {"canonically equal", {textBlock("Cafe\u0301", 10, 10)}, {textBlock("Caf\u00E9", 10, 10)}, {}, {}, {"Caf\u00E9"}},
        {"a partner serves once", {textBlock("OK", 10, 10)}, {textBlock("OK", 10, 10), textBlock("ok", 12, 10)}, {"ok"},
         {}, {"OK"}},
        {"the first partner in order, not the nearest", {textBlock("Row A", 16, 10), textBlock("Row", 10, 10)},
         {textBlock("Row", 10, 10)}, {}, {"Row"}, {"Row"}},
        {"empty texts partner only each other", {textBlock(" ", 10, 10), textBlock("", 50, 10)},
         {textBlock("", 10, 10), textBlock("x", 50, 10)}, {"x"}, {""}, {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LabelDelta delta = labelDelta(c.before, c.after, 8);
        EXPECT_EQ(texts(delta.added), c.added);
        EXPECT_EQ(texts(delta.removed), c.removed);
        EXPECT_EQ(texts(delta.matched), c.matched);
    }
}

TEST(LabelDeltaTest, KeepsBlocksUnchangedAndTheLaterCopyOfAMatch) {
    const auto before = textBlock("Title", 100, 100, 80, 20, 0.2f);
    const auto after = textBlock("Title", 104, 100, 90, 24, 0.99f);
    const LabelDelta delta = labelDelta({before}, {after}, 8);
    ASSERT_EQ(delta.matched.size(), 1u);
    EXPECT_EQ(delta.matched[0], after);
}

} // namespace
} // namespace kelvora
