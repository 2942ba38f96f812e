/*
 * Builds a one-row widget of icon, message and button, whose text can be replaced later while the
 * dismiss callback stays fixed from construction.
 */
#include "ui/shared/ErrorBannerView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"

namespace kelvora::ui {

ErrorBannerView::ErrorBannerView(const QString& message, std::function<void()> onDismiss, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("errorBanner"));
    setAutoFillBackground(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    auto* icon = new QLabel(this);
    // The tint and the icon are set in one callback because the pixmap has its colour drawn in and
    // would not change with the palette. Starting from the current palette leaves the roles other
    // than Window as they are.
    Theme::follow(this, [this, icon] {
        QPalette p = palette();
        p.setColor(QPalette::Window, Theme::color(NamedColor::yellow, 0.15));
        setPalette(p);
        icon->setPixmap(Icons::pixmap("exclamationmark.triangle.fill", Theme::color(NamedColor::yellow),
                                      Icons::pixelSize(TextStyle::body), devicePixelRatioF()));
    });
    message_ = new QLabel(message, this);
    message_->setObjectName(QStringLiteral("errorBanner.message"));
    message_->setFont(Theme::font(TextStyle::callout));
    message_->setWordWrap(true);
    auto* dismiss = new QPushButton(localized("Dismiss"), this);
    dismiss->setObjectName(QStringLiteral("errorBanner.dismiss"));
    dismiss->setFlat(true);
    dismiss->setFont(Theme::font(TextStyle::callout));
    connect(dismiss, &QPushButton::clicked, this, [onDismiss = std::move(onDismiss)] {
        // An empty std::function would throw when called, so a banner without a handler ignores
        // the click. The banner does not hide itself here.
        if (onDismiss) onDismiss();
    });
    row->addWidget(icon);
    row->addWidget(message_, 1);
    row->addWidget(dismiss);
}

void ErrorBannerView::setMessage(const QString& message) { message_->setText(message); }

} // namespace kelvora::ui
