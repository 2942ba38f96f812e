#pragma once

#include <optional>
#include <vector>

#include <QColor>
#include <QPainterPath>
#include <QRectF>

#include "domain/script/ModeSpan.h"

class QPainter;

namespace kelvora::ui {

// The strip beside a step row that shows which device modes are in force there: one 7 px lane
// per span lane, each cell's piece of its span stroked so that consecutive rows join into one
// bracket per span, with a rounded connector into the row at the span's first and last steps.
// The pieces reach past the gutter (7 px to the right, 10 px above and below the row), so the
// row or the list's viewport paints them, never a child clipped to the gutter.
class ModeSpanGutter {
public:
    static constexpr double laneWidth = 7;
    static constexpr double overhang = 10;
    static constexpr double radius = 3.5;
    static constexpr double lineWidth = 1.5;
    static constexpr double opacity = 0.6;

    static double width(std::size_t lanes) { return laneWidth * static_cast<double>(lanes); }
    static double laneX(std::size_t lane) { return laneWidth * static_cast<double>(lane) + laneWidth / 2; }
    static QColor color(ModeSpanKind kind);

    // One cell's piece in a row of height `rowHeight`, in the gutter's own coordinates.
    static QPainterPath segment(ModeSpanPosition position, double laneX, double cardX, double rowHeight);

    // The cells of one row, lane 0 leftmost, with the gutter's left edge at `rowRect`'s left.
    static void paint(QPainter& painter, const QRectF& rowRect, const std::vector<std::optional<ModeLaneCell>>& cells);
};

} // namespace kelvora::ui
