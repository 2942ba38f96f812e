#include <gtest/gtest.h>

#include "vision/text/LabelSplitter.h"

namespace kelvora {
namespace {

using Groups = std::vector<std::vector<std::size_t>>;

TEST(LabelSplitterTest, WordsOfOneLabelStayTogether) {
    // "Forgot password?" at 30 px: a 12 px space.
    EXPECT_EQ(LabelSplitter::split({{100, 10, 120, 30}, {232, 10, 180, 30}}, 1.2), (Groups{{0, 1}}));
}

TEST(LabelSplitterTest, WideGapsSeparateLabelsThatShareARow) {
    // "Cancel   OK", three keypad digits, and a row given right to left.
    EXPECT_EQ(LabelSplitter::split({{600, 10, 130, 30}, {850, 10, 50, 30}}, 1.2), (Groups{{0}, {1}}));
    EXPECT_EQ(LabelSplitter::split({{250, 500, 20, 56}, {520, 500, 36, 57}, {790, 500, 36, 57}}, 1.2),
              (Groups{{0}, {1}, {2}}));
    EXPECT_EQ(LabelSplitter::split({{850, 10, 50, 30}, {600, 10, 130, 30}, {740, 10, 40, 30}}, 1.2),
              (Groups{{1, 2}, {0}}));
}

TEST(LabelSplitterTest, TheLimitIsTheFactorTimesTheReferenceHeight) {
    const std::vector<PixelRect> boxes{{0, 0, 100, 20}, {136, 0, 100, 20}};  // gap 36
    EXPECT_EQ(LabelSplitter::split(boxes, 1.8).size(), 1u);   // limit 36: not wider
    EXPECT_EQ(LabelSplitter::split(boxes, 1.75).size(), 2u);  // limit 35
    EXPECT_EQ(LabelSplitter::split(boxes, 1.2, 40).size(), 1u);
}

TEST(LabelSplitterTest, OverlappingBoxesAndEmptyInput) {
    EXPECT_TRUE(LabelSplitter::split({}, 1.2).empty());
    // A wide first word reaching past the second one's start: no gap at all.
    EXPECT_EQ(LabelSplitter::split({{0, 0, 300, 20}, {100, 0, 20, 20}, {310, 0, 20, 20}}, 1.2), (Groups{{0, 1, 2}}));
    EXPECT_DOUBLE_EQ(LabelSplitter::medianHeight({{0, 0, 1, 10}, {0, 0, 1, 30}}), 20.0);
    EXPECT_DOUBLE_EQ(LabelSplitter::medianHeight({}), 0.0);
}

} // namespace
} // namespace kelvora
