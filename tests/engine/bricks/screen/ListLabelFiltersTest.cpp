#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/bricks/screen/ListLabelFilters.h"
#include "testing/TextBlocks.h"

namespace kelvora {
namespace {

using namespace ListLabelFilters;

std::vector<std::string> texts(const Labels& labels) {
    std::vector<std::string> out;
    for (const auto& l : labels) out.push_back(l.text);
    return out;
}

TEST(ListLabelFiltersTest, NormalizesCaseDashesAndBlanks) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"Wi\u2011Fi \u2014 Settings", "wi-fi - settings"},
        {"  A\u2012B\u2013C\u2015D\u2212E  ", "a-b-c-d-e"},
        {"Two\t\n  words\u00A0here", "two words here"},
        {"   ", ""},
        {"\u00C9T\u00C9", "\u00E9t\u00E9"},
    };
    for (const auto& c : cases) EXPECT_EQ(normalizedLabelText(c.in), c.out) << c.in;
}

TEST(ListLabelFiltersTest, EchoesOfTheBaselineAreDropped) {
    const auto typed = textBlock("Search: apples", 200, 100, 200, 40);
    const Labels baseline{typed, textBlock("Fruit basket of the week", 200, 300, 300, 40)};
    const Labels appeared{
        textBlock("SEARCH: APPLES", 600, 900, 200, 40),        // equal text anywhere
        textBlock("apples", 220, 100, 60, 40),                 // contained, boxes overlap
        textBlock("apples", 220, 700, 60, 40),                 // contained, apart: a result row
        textBlock("the fruit basket of the", 600, 1500, 200, 40),  // five words, shifted by one
        textBlock("the basket of the", 600, 1600, 200, 40),    // four words: no shift rule
        textBlock("Pears", 201, 301, 300, 40),                 // nearly the same box
        textBlock(" ", 600, 1700, 40, 40),                     // nothing readable
        textBlock("Plums", 400, 800, 100, 40),
    };
    EXPECT_THAT(texts(labelsNewSinceBaseline(appeared, baseline)),
                ::testing::ElementsAre("apples", "the basket of the", "Plums"));
    // With no baseline nothing is an echo, blanks included.
    EXPECT_EQ(labelsNewSinceBaseline(appeared, {}), appeared);
}

TEST(ListLabelFiltersTest, TheEdgeBandsAreLeftOut) {
    // A 2000 px screen: the band is 100 < y < 1900.
    const Labels labels{textBlock("top", 10, 100), textBlock("in", 10, 101), textBlock("last", 10, 1899),
                        textBlock("bottom", 10, 1900)};
    EXPECT_THAT(texts(dropEdgeBandLabels(labels, 2000)), ::testing::ElementsAre("in", "last"));
}

TEST(ListLabelFiltersTest, SplitsOutliers) {
    const auto at = [](std::int64_t x, std::int64_t y, double w = 40) {
        return textBlock(std::to_string(x) + "," + std::to_string(y), x, y, w);
    };
    // Along x: 100/110/400 split at the gap of 290; 100/200/300 stay (3 × 100 ≥ 100).
    auto [kept, aside] = splitAtLargestGap({at(400, 0), at(100, 0), at(110, 0)}, Axis::centerX);
    EXPECT_THAT(texts(kept), ::testing::ElementsAre("100,0", "110,0"));
    EXPECT_THAT(texts(aside), ::testing::ElementsAre("400,0"));
    const Labels even{at(300, 0), at(100, 0), at(200, 0)};
    EXPECT_EQ(splitAtLargestGap(even, Axis::centerX).first, even);
    // Two equal parts around the largest gap: no split, input order kept.
    const Labels pairs{at(0, 500), at(0, 10), at(0, 510), at(0, 0)};
    EXPECT_EQ(splitAtLargestGap(pairs, Axis::centerY), std::make_pair(pairs, Labels{}));
    EXPECT_EQ(splitAtLargestGap({at(0, 0), at(0, 900)}, Axis::centerY).first.size(), 2u);

    // Wide: more than three times the median width, while more stay than go.
    // Of an even count the upper middle width is the median: 350, so 1000 is not wide.
    const Labels rows{at(0, 100, 100), at(0, 200, 1000), at(0, 300, 350), at(0, 400, 100)};
    EXPECT_EQ(splitWideLabels(rows), std::make_pair(rows, Labels{}));
    const Labels withBanner{at(0, 100, 100), at(0, 200, 100), at(0, 300, 100), at(0, 50, 301)};
    EXPECT_THAT(texts(splitWideLabels(withBanner).second), ::testing::ElementsAre("0,50"));

    // The three passes in order, stragglers joined in that order.
    const Labels screen{at(100, 500, 80), at(110, 600, 80), at(105, 700, 80), at(900, 650, 80),
                        at(100, 40, 900), at(100, 2000, 80)};
    auto [list, stragglers] = splitStragglers(screen);
    EXPECT_THAT(texts(list), ::testing::ElementsAre("100,500", "110,600", "105,700"));
    EXPECT_THAT(texts(stragglers), ::testing::ElementsAre("100,40", "900,650", "100,2000"));
}

TEST(ListLabelFiltersTest, MeasuresTheListRegion) {
    const Labels baseline{textBlock("Country", 540, 300, 300)};
    const Labels appeared{textBlock("Country", 540, 300, 300), textBlock("France", 300, 800, 200),
                          textBlock("Germany", 320, 950, 200), textBlock("Italy", 280, 1100, 200),
                          textBlock("12:30", 100, 50, 100)};
    EXPECT_EQ(measureListRegion(appeared, baseline, 1080, 2340), (ListRegion{280, 320, 800, 1100}));
    // One readable label in the band: the default region.
    EXPECT_EQ(measureListRegion({textBlock("Only", 500, 900)}, {}, 1080, 2340), (ListRegion{108, 972, 195, 2145}));
    // Everything is an echo: the band of all appeared labels instead.
    const Labels two{textBlock("France", 300, 800, 200), textBlock("Germany", 320, 950, 200)};
    EXPECT_EQ(measureListRegion(two, two, 1080, 2340), (ListRegion{300, 320, 800, 950}));
}

TEST(ListLabelFiltersTest, DescribesAndSortsInReadingOrder) {
    EXPECT_EQ(describeLabels({textBlock("b", 20, 5), textBlock("a", 10, 90), textBlock("c", 10, 30)}),
              "'c'(10,30) 'a'(10,90) 'b'(20,5)");
    EXPECT_EQ(describeLabels({}), "");

    // 15 px apart on one line: left to right; otherwise top to bottom; stable for equals.
    Labels labels{textBlock("right", 300, 115), textBlock("below", 10, 200), textBlock("left", 100, 100),
                  textBlock("twin", 100, 100)};
    sortInReadingOrder(labels);
    EXPECT_THAT(texts(labels), ::testing::ElementsAre("left", "twin", "right", "below"));
}

} // namespace
} // namespace kelvora
