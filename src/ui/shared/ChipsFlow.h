#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/Uuid.h"

namespace kelvora::ui {

// The measuring and placing passes of the chip flow: children keep their ideal sizes and wrap
// onto rows; one wider than the bounds gets a row of its own and overflows it.
struct ChipsFlow {
    struct Size {
        double width = 0;
        double height = 0;
        friend bool operator==(const Size&, const Size&) = default;
    };
    struct Point {
        double x = 0;
        double y = 0;
        friend bool operator==(const Point&, const Point&) = default;
    };

    double itemSpacing = 6;
    double rowSpacing = 6;

    // The size that fits: the proposed width when there is one, else the widest row.
    Size measure(std::optional<double> proposedWidth, const std::vector<Size>& children) const;
    // Top-leading corners of the children within bounds starting at `origin`, `width` wide.
    std::vector<Point> place(Point origin, double width, const std::vector<Size>& children) const;
};

// The chip area's height rules.
struct ChipsArea {
    static constexpr double rowSpacing = 6;
    static constexpr double verticalPadding = 2; // 1 point above and below the rows
    static constexpr double unmeasuredHeight = 24;

    // The height of `maxVisibleRows` rows; 0 (not known) until a chip height is measured.
    static double rowLimit(int maxVisibleRows, double chipHeight);
    static double visibleHeight(double contentHeight, double rowLimit);
    static bool scrolls(double rowLimit, double contentHeight);
};

// "<name> · <count>" when `counts` holds the application, else the name.
std::string chipTitle(const std::string& appName, const Uuid& id, const std::optional<std::map<Uuid, int>>& counts);
// The selection with `id` removed when present, else inserted.
std::set<Uuid> toggledSelection(std::set<Uuid> selection, const Uuid& id);

} // namespace kelvora::ui
