#include "ui/base/Toast.h"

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

void Toast::place() {
    if (!parentWidget()) return;
    const QRect area = parentWidget()->rect();
    move(area.center().x() - width() / 2, area.bottom() - height() - 24);
}

} // namespace kelvora::ui
