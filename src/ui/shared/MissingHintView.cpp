/*
 * Shows a warning icon beside a wrapping text, with the tinted background painted by the widget
 * itself so that its corners can be round.
 */
#include "ui/shared/MissingHintView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "ui/base/Icons.h"
#include "ui/base/Theme.h"

namespace kelvora::ui {

MissingHintView::MissingHintView(const QString& text, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("missingHint"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(8);
    auto* icon = new QLabel(this);
    auto* label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("missingHint.text"));
    label->setFont(Theme::font(TextStyle::callout));
    label->setWordWrap(true);
    // One callback sets both the icon and the text colour, so they change together.
    Theme::follow(this, [this, icon, label] {
        icon->setPixmap(Icons::pixmap("exclamationmark.triangle.fill", Theme::color(NamedColor::orange),
                                      Icons::pixelSize(TextStyle::title3), devicePixelRatioF()));
        Theme::setForeground(label, Theme::style(Hierarchy::secondary));
    });
    // Top alignment keeps the icon at the first line when the text wraps to several.
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(label, 1, Qt::AlignTop);
    // Minimum makes the height hint a lower bound: the row may grow but is not squeezed below its
    // text.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

void MissingHintView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The corners outside the path stay unpainted and show what is behind. Qt paints child widgets
    // after their parent, so the icon and text appear over the tint.
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(shape, Theme::color(NamedColor::orange, 0.1));
}

} // namespace kelvora::ui
