/*
 * Turns a tag's name and hex colour into a small painted label. The setters act only when the
 * value differs from the one held; a new name also renews the tooltip and the size, as the width
 * follows the text. Painting takes its colour from `fillColor`, which resolves the hex string anew
 * each time, so there is no parsed colour to keep in step.
 */
#include "ui/sessions/SessionTagChip.h"

#include <QPainter>
#include <QPainterPath>

#include "domain/SessionTag.h"
#include "ui/base/Theme.h"

namespace kelvora::ui {

namespace {

constexpr int chipPaddingX = 8;
constexpr int chipPaddingY = 3;
constexpr double chipRadius = 5.0;

QFont chipFont() { return Theme::font(TextStyle::caption, QFont::Medium); }

} // namespace

QColor sessionTagColor(std::string_view colorHex) {
    const auto rgb = SessionTag::rgb(colorHex);
    if (!rgb) return Theme::color(NamedColor::gray);
    return QColor((*rgb)[0], (*rgb)[1], (*rgb)[2]);
}

SessionTagChip::SessionTagChip(std::string name, std::string colorHex, bool isActive, QWidget* parent)
    : QWidget(parent), name_(std::move(name)), colorHex_(std::move(colorHex)), isActive_(isActive) {
    setObjectName("sessionTagChip");
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFont(chipFont());
    setToolTip(QString::fromStdString(name_));
}

void SessionTagChip::setName(std::string name) {
    if (name == name_) return;
    name_ = std::move(name);
    setToolTip(QString::fromStdString(name_));
    // The size policy is fixed, so a layout gives the chip the size of its hint and must ask again
    // when the text changes. Colour and active state leave the size alone.
    updateGeometry();
    update();
}

void SessionTagChip::setColorHex(std::string colorHex) {
    if (colorHex == colorHex_) return;
    colorHex_ = std::move(colorHex);
    update();
}

void SessionTagChip::setActive(bool active) {
    if (active == isActive_) return;
    isActive_ = active;
    update();
}

QColor SessionTagChip::fillColor() const {
    QColor color = sessionTagColor(colorHex_);
    color.setAlphaF(isActive_ ? 1.0f : 0.8f);
    return color;
}

QSize SessionTagChip::sizeHint() const {
    const QFontMetrics metrics(font());
    // A text 40 wide and 14 high gives 40 + 2 * 8 = 56 by 14 + 2 * 3 = 20.
    return {metrics.horizontalAdvance(QString::fromStdString(name_)) + 2 * chipPaddingX,
            metrics.height() + 2 * chipPaddingY};
}

void SessionTagChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A stroke is centred on its path: the half-pixel inset keeps the 0.5 outline wholly inside
    // the widget.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(bounds, chipRadius, chipRadius);
    painter.fillPath(shape, fillColor());
    QColor outline = isActive_ ? Theme::style(Hierarchy::primary) : Theme::style(Hierarchy::secondary);
    if (!isActive_) outline.setAlphaF(0.2f);
    painter.setPen(QPen(outline, isActive_ ? 2.0 : 0.5));
    painter.drawPath(shape);
    painter.setPen(Qt::white);
    painter.setFont(font());
    // Cuts the text only when the chip is laid out narrower than its hint.
    const QString text = QFontMetrics(font()).elidedText(QString::fromStdString(name_), Qt::ElideRight,
                                                         width() - 2 * chipPaddingX);
    painter.drawText(rect().adjusted(chipPaddingX, chipPaddingY, -chipPaddingX, -chipPaddingY), Qt::AlignCenter, text);
}

} // namespace kelvora::ui
