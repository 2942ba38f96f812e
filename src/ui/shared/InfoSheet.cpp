/*
 * Lays out a dialog as a fixed header row, a dividing line and the caller's content, with the
 * close button ending it as rejected.
 */
#include "ui/shared/InfoSheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"

namespace kelvora::ui {

InfoSheet::InfoSheet(const QString& title, QWidget* content, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("infoSheet"));
    setMinimumSize(640, 520);
    auto* column = new QVBoxLayout(this);
    // Zero margins and spacing let the divider run from edge to edge; the header brings its own
    // inset.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 12, 16, 12);
    auto* heading = new QLabel(title, header);
    heading->setObjectName(QStringLiteral("infoSheet.title"));
    heading->setFont(Theme::font(TextStyle::headline, QFont::DemiBold));
    auto* close = new QToolButton(header);
    close->setObjectName(QStringLiteral("infoSheet.close"));
    close->setAutoRaise(true);
    // The same size is used to draw the icon and as the button's icon size, so the two must stay
    // equal for the symbol to appear unscaled.
    const int size = Icons::pixelSize(TextStyle::title3);
    Theme::follow(close, [close, size] {
        close->setIcon(Icons::icon("xmark.circle.fill", Theme::style(Hierarchy::secondary), size));
    });
    close->setIconSize(QSize(size, size));
    close->setToolTip(localized("Close"));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    row->addWidget(heading);
    row->addStretch(1);
    row->addWidget(close);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    column->addWidget(header);
    column->addWidget(divider);
    // Adding the content to the layout makes the dialog its parent, so it is deleted with the
    // dialog. The stretch factor gives it the spare height. With null content the sheet shows just
    // the header and divider.
    if (content) column->addWidget(content, 1);
    // QDialog closes on Escape through reject(), which the close button shares.
}

} // namespace kelvora::ui
