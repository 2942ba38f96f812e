#include "ui/base/Toast.h"

#include <QEvent>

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

void Toast::showMessage(const QString& text, Duration hideAfter) {
    pending_.cancel();
    setText(text);
    const QColor back = Theme::isDark() ? QColor(0x48, 0x48, 0x4C, 235) : QColor(0x30, 0x30, 0x34, 230);
    adjustSize();
    setStyleSheet(QStringLiteral("QLabel#toast { background: %1; color: white; border-radius: %2px; }")
                      .arg(back.name(QColor::HexArgb))
                      .arg(height() / 2));
    place();
    show();
    raise();
    pending_ = timer_.after(hideAfter, [this] { hide(); });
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
