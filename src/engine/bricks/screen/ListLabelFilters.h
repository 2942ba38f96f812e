#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vision/text/ScreenTextCandidateInfo.h"

namespace kelvora::ListLabelFilters {

// Pure functions over the labels of one screen (screenshot pixels) that the list bricks use to
// tell where a list lies and what it shows. Safe on any thread.

using Labels = std::vector<ScreenTextCandidateInfo>;

// Smallest and largest centre x and y of the list's labels.
struct ListRegion {
    std::int64_t xMin = 0;
    std::int64_t xMax = 0;
    std::int64_t yMin = 0;
    std::int64_t yMax = 0;

    bool operator==(const ListRegion&) const = default;
};

enum class Axis { centerX, centerY };

// Lower-cased, every dash written "-", runs of white space made one blank, no blank at either end.
std::string normalizedLabelText(std::string_view text);

// The appeared labels the baseline does not explain (an equal text, a text containing it on an
// overlapping box, a long text shifted by one word, or nearly the same box), in order. With no
// baseline label the appeared labels unchanged.
Labels labelsNewSinceBaseline(const Labels& appeared, const Labels& baseline);

// The labels outside the top and bottom twentieth of a screen `height` pixels high.
Labels dropEdgeBandLabels(const Labels& labels, std::int64_t height);

// (kept, wide): labels more than three times as wide as the median set aside.
std::pair<Labels, Labels> splitWideLabels(const Labels& labels);

// (kept, stragglers): the smaller group beyond a gap far larger than either group's span.
std::pair<Labels, Labels> splitAtLargestGap(const Labels& labels, Axis axis);

// splitWideLabels, then splitAtLargestGap along x, then along y; the stragglers in that order.
std::pair<Labels, Labels> splitStragglers(const Labels& labels);

// Where the list lies: the range of the centres of the new labels in the band without outliers;
// 10 % to 90 % of the width and one twelfth to eleven twelfths of the height when fewer than two
// labels remain.
ListRegion measureListRegion(const Labels& appeared, const Labels& baseline, std::int64_t width,
                             std::int64_t height);

// "'text'(x,y)" of each label sorted by x then y, joined by blanks.
std::string describeLabels(const Labels& labels);

// Reading order: on one line (centres at most 20 px apart vertically) left to right, else top to
// bottom. Not a strict weak ordering, so sort only with sortInReadingOrder.
bool readsBefore(const ScreenTextCandidateInfo& a, const ScreenTextCandidateInfo& b);
// A stable sort in reading order.
void sortInReadingOrder(Labels& labels);

} // namespace kelvora::ListLabelFilters
