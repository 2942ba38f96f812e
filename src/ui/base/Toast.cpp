/*
 * Shows a short message as a label laid over its parent and hides it after a delay. Each message
 * sizes, places and raises the label before its hide is scheduled, and a filter on the parent
 * places it again when the parent resizes while it is visible.
 */
#include "ui/base/Toast.h"

#include <algorithm>

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include "ui/base/Theme.h"

namespace kelvora::ui {

Toast::Toast(QWidget* window, Scheduler& scheduler) : QLabel(window), timer_(this, scheduler) {
    setObjectName(QStringLiteral("toast"));
    setAlignment(Qt::AlignCenter);
    setFont(Theme::font(TextStyle::callout, QFont::Medium));
    setContentsMargins(14, 6, 14, 6);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    window->installEventFilter(this);
}

void Toast::showMessage(const QString& text, Duration hideAfter, Repeat repeat) {
    // With keepFirst, a message at 0 s with a 2 s delay and another at 1.5 s still hide at 2 s;
    // only the text changes. Restart cancels the first hide.
    const bool keepHide = repeat == Repeat::keepFirst && isVisible() && pending_.pending();
    if (!keepHide) pending_.cancel();
    setText(text);
    adjustSize();
    place();
    show();
    raise();
    if (!keepHide) pending_ = timer_.after(hideAfter, [this] { hide(); });
}

void Toast::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor back = Theme::isDark() ? QColor(0x48, 0x48, 0x4C, 235) : QColor(0x30, 0x30, 0x34, 230);
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    painter.fillPath(capsule, back);
    painter.setPen(Qt::white);
    painter.setFont(font());
    painter.drawText(contentsRect(), static_cast<int>(alignment()), text());
}

bool Toast::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) place();
    return QLabel::eventFilter(watched, event);
}

// Over the bottom centre of the part of the parent that is seen: a parent inside a scroll area
// or taller than its window would otherwise put the capsule outside the window.
void Toast::place() {
    QWidget* parent = parentWidget();
    if (!parent) return;
    QRect area = parent->rect();
    for (QWidget* up = parent->parentWidget(); up; up = up->parentWidget()) {
        // Mapping the ancestor's origin puts its rectangle in the parent's coordinates. A
        // 2000-high parent scrolled down 500 in a 600-high viewport leaves rows 500 to 1099, so a
        // 30-high capsule lands at y 1046.
        area &= QRect(parent->mapFrom(up, QPoint(0, 0)), up->size());
        if (up->isWindow()) break;
    }
    if (area.isEmpty()) area = parent->rect();
    // Shrinking first keeps the clamp's upper bound from falling below its lower one, which
    // std::clamp requires.
    if (width() > area.width()) resize(area.width(), height());
    const int x = std::clamp(area.center().x() - width() / 2, area.left(), area.right() + 1 - width());
    const int y = std::max(area.top(), area.bottom() + 1 - height() - 24);
    move(x, y);
}

} // namespace kelvora::ui
