/*
 * Builds one row with an envelope, an invitation and the address as a flat button that looks like
 * a link. The row copies nothing itself: a click only calls the given callback. The address comes
 * in as an argument, and configuredAddress can supply it from the bundle's settings.
 */
#include "ui/shared/DeveloperContactRow.h"

#include <utility>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "config/BundleInfo.h"
#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"

namespace kelvora::ui {

DeveloperContactRow::DeveloperContactRow(const std::string& address, const QString& buttonObjectName,
                                         std::function<void()> onCopy, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* envelope = new QLabel;
    Theme::follow(envelope, [envelope] {
        // Passing the device pixel ratio lets the icon be drawn for the label's screen scale.
        envelope->setPixmap(Icons::pixmap("envelope", Theme::style(Hierarchy::secondary),
                                          Icons::pixelSize(TextStyle::callout), envelope->devicePixelRatioF()));
    });
    row->addWidget(envelope);
    auto* invitation = new QLabel(localized("Can't find what you need? Write to the developer at"));
    invitation->setTextFormat(Qt::PlainText);
    invitation->setWordWrap(true);
    invitation->setFont(Theme::font(TextStyle::callout));
    Theme::follow(invitation, [invitation] { Theme::setForeground(invitation, Theme::style(Hierarchy::secondary)); });
    row->addWidget(invitation);
    // A single ampersand in button text marks a shortcut letter, so the address goes through
    // escapedMnemonic first.
    button_ = new QPushButton(escapedMnemonic(QString::fromStdString(address)));
    button_->setObjectName(buttonObjectName);
    button_->setFlat(true);
    button_->setCursor(Qt::PointingHandCursor);
    button_->setToolTip(localized("Click to copy email"));
    QFont font = Theme::font(TextStyle::callout);
    font.setUnderline(true);
    button_->setFont(font);
    // Copies the button pointer into the closure, so the closure does not depend on this.
    Theme::follow(button_, [button = button_] {
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText, Theme::color(NamedColor::accent));
        palette.setColor(QPalette::WindowText, Theme::color(NamedColor::accent));
        button->setPalette(palette);
    });
    connect(button_, &QPushButton::clicked, this, [onCopy = std::move(onCopy)] {
        if (onCopy) onCopy();
    });
    row->addWidget(button_);
    row->addStretch(1);
}

std::string DeveloperContactRow::configuredAddress() {
    // A missing setting becomes an empty string, so callers test for empty and not for an absent
    // value.
    return BundleInfo::main().string("DEVELOPER_CONTACT_EMAIL").value_or(std::string());
}

} // namespace kelvora::ui
