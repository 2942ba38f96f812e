/*
 * Wraps chips onto rows and works out how much of their area is visible. measure and place apply
 * the same wrapping rule and must change together, or the placed rows would not fit the measured
 * height. rowLimit feeds visibleHeight and scrolls.
 */
#include "ui/shared/ChipsFlow.h"

#include <algorithm>
#include <limits>

namespace kelvora::ui {

ChipsFlow::Size ChipsFlow::measure(std::optional<double> proposedWidth, const std::vector<Size>& children) const {
    const double available = proposedWidth.value_or(std::numeric_limits<double>::infinity());
    double x = 0, rowHeight = 0, widestRow = 0, finishedHeight = 0;
    for (const auto& child : children) {
        // The first child of a row is taken however wide it is. With width 100, spacing 6 and
        // three children 40 wide and 20 high, two reach 86, the third would reach 132 and wraps,
        // and the height is 20 + 6 + 20 = 46.
        if (x <= 0 || x + itemSpacing + child.width <= available) {
            x += child.width + (x > 0 ? itemSpacing : 0);
            rowHeight = std::max(rowHeight, child.height);
        } else {
            widestRow = std::max(widestRow, x);
            finishedHeight += rowHeight + rowSpacing;
            x = child.width;
            rowHeight = child.height;
        }
    }
    finishedHeight += rowHeight;
    const bool finite = proposedWidth && *proposedWidth < std::numeric_limits<double>::infinity();
    return {finite ? *proposedWidth : std::max(widestRow, x), finishedHeight};
}

std::vector<ChipsFlow::Point> ChipsFlow::place(Point origin, double width, const std::vector<Size>& children) const {
    std::vector<Point> out;
    out.reserve(children.size());
    double x = origin.x, y = origin.y, rowHeight = 0;
    for (const auto& child : children) {
        // Here x already includes the spacing after the previous child, unlike in measure.
        if (x > origin.x && x + child.width > origin.x + width) {
            x = origin.x;
            y += rowHeight + rowSpacing;
            rowHeight = 0;
        }
        out.push_back({x, y});
        x += child.width + itemSpacing;
        rowHeight = std::max(rowHeight, child.height);
    }
    return out;
}

double ChipsArea::rowLimit(int maxVisibleRows, double chipHeight) {
    if (chipHeight <= 0) return 0;
    // Spacing lies between rows only: two rows of 20 give 40 + 6 + 2 = 48.
    return maxVisibleRows * chipHeight + (maxVisibleRows - 1) * rowSpacing + verticalPadding;
}

double ChipsArea::visibleHeight(double contentHeight, double rowLimit) {
    if (contentHeight <= 0) return unmeasuredHeight;
    if (rowLimit > 0) return std::min(rowLimit, contentHeight);
    return contentHeight;
}

bool ChipsArea::scrolls(double rowLimit, double contentHeight) { return rowLimit > 0 && rowLimit < contentHeight; }

std::string chipTitle(const std::string& appName, const Uuid& id, const std::optional<std::map<Uuid, int>>& counts) {
    if (counts) {
        if (const auto it = counts->find(id); it != counts->end()) return appName + " \u00B7 " + std::to_string(it->second);
    }
    return appName;
}

std::set<Uuid> toggledSelection(std::set<Uuid> selection, const Uuid& id) {
    // erase returns the number removed, so zero means the id was absent.
    if (!selection.erase(id)) selection.insert(id);
    return selection;
}

} // namespace kelvora::ui
