#include "ui/team/TeamErrorBanner.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"

namespace kelvora::ui {

TeamErrorBanner::TeamErrorBanner(const QString& message, std::function<void()> onDismiss, QWidget* parent)
    : QFrame(parent), onDismiss_(std::move(onDismiss)) {
    setObjectName("teamErrorBanner");
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(16, 8, 16, 0);
    auto* box = new QFrame;
    box->setObjectName("teamErrorBanner.box");
    outer->addWidget(box);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(10, 10, 10, 10);

    auto* symbol = new QLabel;
    symbol->setObjectName("teamErrorBanner.symbol");
    message_ = new QLabel;
    message_->setObjectName("teamErrorBanner.message");
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    message_->setFont(Theme::font(TextStyle::callout));
    message_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Two lines at most: the rest is cut.
    message_->setMaximumHeight(2 * QFontMetrics(message_->font()).lineSpacing());
    dismiss_ = new QToolButton;
    dismiss_->setObjectName("teamErrorBanner.dismiss");
    dismiss_->setAutoRaise(true);
    dismiss_->setToolTip(localized("Dismiss"));
    dismiss_->setAccessibleName(localized("Dismiss"));

    row->addWidget(symbol, 0, Qt::AlignVCenter);
    row->addWidget(message_, 1, Qt::AlignVCenter);
    row->addWidget(dismiss_, 0, Qt::AlignVCenter);

    Theme::follow(this, [this, box, symbol] {
        symbol->setPixmap(Icons::pixmap("exclamationmark.triangle.fill", Theme::color(NamedColor::yellow),
                                        Icons::pixelSize(TextStyle::callout), symbol->devicePixelRatioF()));
        dismiss_->setIcon(Icons::icon("xmark", Theme::style(Hierarchy::secondary), TextStyle::callout));
        box->setStyleSheet(QStringLiteral("#teamErrorBanner\\.box { background: %1; border-radius: 8px; }")
                               .arg(Theme::color(NamedColor::red, 0.08).name(QColor::HexArgb)));
    });
    connect(dismiss_, &QToolButton::clicked, this, [this] {
        if (dismissed_) return;
        dismissed_ = true;
        if (onDismiss_) onDismiss_();
    });
    setMessage(message);
}

void TeamErrorBanner::setMessage(const QString& message) {
    message_->setText(message);
    dismissed_ = false;
}

} // namespace kelvora::ui
