/*
 * Draws one row's share of the mode brackets. For each occupied lane, paint picks the pen by the
 * cell's kind and strokes the path that segment builds from its position. Rows are painted
 * independently and join only because their vertical lines overlap.
 */
#include "ui/shared/ModeSpanGutter.h"

#include <cmath>

#include <QPainter>
#include <QPen>

#include "ui/base/Theme.h"

namespace kelvora::ui {

QColor ModeSpanGutter::color(ModeSpanKind kind) {
    switch (kind) {
    case ModeSpanKind::density:
        return Theme::color(NamedColor::blue, opacity);
    case ModeSpanKind::screenSize:
        return Theme::color(NamedColor::indigo, opacity);
    case ModeSpanKind::permissionAuto:
        break;
    }
    // Reached by permissionAuto through its break, and by a value that matches no case.
    return Theme::color(NamedColor::red, opacity);
}

QPainterPath ModeSpanGutter::segment(ModeSpanPosition position, double x, double cardX, double h) {
    // Rounding puts the connector on a whole coordinate: a height of 41 gives 21, not 20.5.
    const double midY = std::round(h / 2);
    QPainterPath path;
    switch (position) {
    case ModeSpanPosition::single:
        path.moveTo(cardX, midY);
        path.lineTo(x, midY);
        break;
    case ModeSpanPosition::start:
        // With x 3.5, cardX 14 and h 40, the line runs from (14, 20) to (7, 20), curves to (3.5,
        // 23.5) and goes down to y 50, which is 10 past the row.
        path.moveTo(cardX, midY);
        path.lineTo(x + radius, midY);
        path.quadTo(x, midY, x, midY + radius);
        path.lineTo(x, h + overhang);
        break;
    case ModeSpanPosition::middle:
        path.moveTo(x, -overhang);
        path.lineTo(x, h + overhang);
        break;
    case ModeSpanPosition::end:
        path.moveTo(x, -overhang);
        path.lineTo(x, midY - radius);
        path.quadTo(x, midY, x + radius, midY);
        path.lineTo(cardX, midY);
        break;
    }
    return path;
}

void ModeSpanGutter::paint(QPainter& painter, const QRectF& rowRect,
                           const std::vector<std::optional<ModeLaneCell>>& cells) {
    if (cells.empty()) return;
    // Connectors end one lane width beyond the gutter: two lanes give 14 + 7 = 21.
    const double cardX = width(cells.size()) + laneWidth;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rowRect.topLeft());
    for (std::size_t lane = 0; lane < cells.size(); ++lane) {
        // An empty cell draws nothing but still counts as a lane, so the lanes after it keep their
        // x position.
        if (!cells[lane]) continue;
        QPen pen(color(cells[lane]->kind), lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(segment(cells[lane]->position, laneX(lane), cardX, rowRect.height()));
    }
    painter.restore();
}

} // namespace kelvora::ui
