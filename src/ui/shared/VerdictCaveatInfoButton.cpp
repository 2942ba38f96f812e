/*
 * Opens and closes a popup with the caveat text from the button's click. toggle decides by the
 * showing_ flag, and openPopup builds a new popup each time. The popup deletes itself when closed,
 * and its destroyed signal clears the flag, so the next click opens it again.
 */
#include "ui/shared/VerdictCaveatInfoButton.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"

namespace kelvora::ui {

namespace {
// The width of the text alone: with the padding the popup is at least 380 + 2 × 12 = 404 wide.
constexpr int kColumnWidth = 380;
constexpr int kPadding = 12;
} // namespace

VerdictCaveatInfoButton::VerdictCaveatInfoButton(const QString& details, QWidget* parent)
    : QToolButton(parent), details_(details) {
    setObjectName(QStringLiteral("verdictCaveatInfoButton"));
    setAutoRaise(true);
    const int size = Icons::pixelSize(TextStyle::callout);
    Theme::follow(this, [this, size] { setIcon(Icons::icon("info.circle", Theme::style(Hierarchy::secondary), size)); });
    setIconSize(QSize(size, size));
    setAccessibleName(localized("Verdict caveat"));
    connect(this, &QToolButton::clicked, this, &VerdictCaveatInfoButton::toggle);
}

void VerdictCaveatInfoButton::toggle() {
    if (showing_) {
        // popup_ is a QPointer and turns null once the popup is deleted, hence the check. The flag
        // is cleared right here because deletion on close may come later, from the event loop.
        if (popup_) popup_->close();
        showing_ = false;
        return;
    }
    openPopup();
}

void VerdictCaveatInfoButton::openPopup() {
    auto* popup = new QFrame(this, Qt::Popup);
    popup->setObjectName(QStringLiteral("verdictCaveatPopover"));
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(popup);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    auto* text = new QLabel(details_, popup);
    text->setObjectName(QStringLiteral("verdictCaveatPopover.text"));
    text->setFont(Theme::font(TextStyle::callout));
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setFixedWidth(kColumnWidth);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(text);
    // The position below uses the popup's width and height, so the size must be settled first.
    popup->adjustSize();
    // Above the button, the arrow edge at the bottom.
    const QPoint anchor = mapToGlobal(QPoint(width() / 2, 0));
    // Centres the popup over the button with its bottom edge on the button's top. With the anchor
    // at (500, 300) and a popup of 404 by 100, it moves to (298, 200).
    popup->move(anchor.x() - popup->width() / 2, anchor.y() - popup->height());
    // Closing from outside (a click elsewhere, Escape) clears the flag.
    connect(popup, &QObject::destroyed, this, [this] { showing_ = false; });
    popup_ = popup;
    showing_ = true;
    popup->show();
}

} // namespace kelvora::ui
