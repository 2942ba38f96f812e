/*
 * Small factories that give the review screens the same fonts, colours and object names. They
 * return widgets without a parent, so the caller must put each one into a layout or a container
 * that takes ownership.
 */
#include "ui/review/ReviewWidgets.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/base/Icons.h"

namespace kelvora::ui::review {

// Wrapping is on by default; callers that want a single line, such as addRows for its labels, turn
// it off afterwards.
QLabel* styledLabel(const QString& text, TextStyle style, const char* objectName, bool selectable) {
    auto* label = new QLabel(text);
    label->setFont(Theme::font(style));
    label->setWordWrap(true);
    if (objectName) label->setObjectName(QString::fromLatin1(objectName));
    if (selectable) label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

void tint(QLabel* label, std::optional<NamedColor> color) {
    Theme::setForeground(label, color ? Theme::color(*color) : Theme::style(Hierarchy::secondary));
}

// The caller fills the layout handed back through content, which must not be null. That layout
// belongs to the box, so the pointer is good only as long as the box lives. The title label is
// named after the box: "screenshots.panel.details" gives "screenshots.panel.details.title".
QGroupBox* titledBox(const QString& title, const char* symbol, const char* objectName, QVBoxLayout** content) {
    auto* box = new QGroupBox;
    box->setObjectName(QString::fromLatin1(objectName));
    auto* outer = new QVBoxLayout(box);
    auto* head = new QHBoxLayout;
    head->setSpacing(6);
    head->addWidget(symbolLabel(symbol, Theme::style(Hierarchy::primary), Icons::pixelSize(TextStyle::headline)));
    auto* titleLabel = new QLabel(title);
    titleLabel->setObjectName(QString::fromLatin1(objectName) + QStringLiteral(".title"));
    titleLabel->setFont(Theme::font(TextStyle::headline));
    head->addWidget(titleLabel);
    head->addStretch();
    outer->addLayout(head);
    auto* inner = new QVBoxLayout;
    inner->setSpacing(6);
    outer->addLayout(inner);
    *content = inner;
    return box;
}

void addRows(QVBoxLayout* layout, const std::vector<overview::Row>& rows, const char* objectPrefix) {
    for (const auto& row : rows) {
        auto* line = new QHBoxLayout;
        auto* label = styledLabel(row.label, TextStyle::callout, nullptr, true);
        label->setWordWrap(false);
        line->addWidget(label);
        line->addStretch();
        auto* value = styledLabel(row.value, TextStyle::callout, nullptr, true);
        // The row's label becomes part of the name: prefix "screenshots.panel.details" with label
        // "Image Name" gives "screenshots.panel.details.Image Name". Equal labels under one prefix
        // therefore get equal names.
        value->setObjectName(QString::fromLatin1(objectPrefix) + QStringLiteral(".") + row.label);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The stretch factor gives spare width to the value, which can wrap, while the label stays
        // on one line.
        line->addWidget(value, 1);
        layout->addLayout(line);
    }
}

QPushButton* linkButton(const QString& text, const char* objectName) {
    auto* button = new QPushButton(text);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setObjectName(QString::fromLatin1(objectName));
    auto font = Theme::font(TextStyle::callout);
    font.setUnderline(true);
    button->setFont(font);
    // Changes a copy of the button's palette, so the other colour roles stay as they were.
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, Theme::color(NamedColor::accent));
    button->setPalette(palette);
    return button;
}

QLabel* symbolLabel(const char* symbol, const QColor& color, int size) {
    auto* label = new QLabel;
    label->setPixmap(Icons::pixmap(symbol, color, size));
    label->setFixedSize(size, size);
    return label;
}

QWidget* horizontalDivider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace kelvora::ui::review
