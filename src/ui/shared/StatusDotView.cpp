/*
 * Paints a two-state dot by hand at a fixed size. The widget keeps only the found flag; the colour
 * is looked up in the theme at each paint.
 */
#include "ui/shared/StatusDotView.h"

#include <QPainter>

#include "ui/base/Theme.h"

namespace kelvora::ui {

StatusDotView::StatusDotView(bool isFound, bool isVisible, const QString& helpText, QWidget* parent)
    : QWidget(parent), found_(isFound) {
    setObjectName(QStringLiteral("statusDot"));
    setFixedSize(14, 14);
    setToolTip(helpText);
    // A widget without a parent is a window, so a visible dot created that way appears on its own
    // at once.
    setVisible(isVisible);
}

void StatusDotView::setState(bool isFound, bool isVisible) {
    found_ = isFound;
    setVisible(isVisible);
    // Needed when only the found flag changes: setVisible does not repaint a dot that is already
    // visible.
    update();
}

void StatusDotView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = Theme::color(found_ ? NamedColor::green : NamedColor::red);
    const QRectF circle(0, 0, 14, 14);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(circle);
    // The ring: the same circle stroked 3 points wide at 0.4, half of it outside the dot.
    QColor ring = color;
    ring.setAlphaF(0.4F);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ring, 3, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawEllipse(circle);
}

} // namespace kelvora::ui
