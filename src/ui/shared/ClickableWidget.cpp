/*
 * Runs a callback when the left button is released inside the widget's rectangle, then passes the
 * event to QWidget; an empty callback is skipped.
 */
#include "ui/shared/ClickableWidget.h"

#include <QMouseEvent>

namespace kelvora::ui {

ClickableWidget::ClickableWidget(std::function<void()> onClick, QWidget* parent)
    : QWidget(parent), onClick_(std::move(onClick)) {
    setCursor(Qt::PointingHandCursor);
}

void ClickableWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick_) onClick_();
    QWidget::mouseReleaseEvent(event);
}

} // namespace kelvora::ui
