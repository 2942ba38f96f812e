/*
 * Styles labels as small coloured capsules through generated style sheets. setStatus changes the
 * text, the "status" property and the colours together, and a theme change rebuilds only the style
 * sheet from the kept status. styleAsTag gives any label a similar look through the same
 * capsuleStyle, with no status behind it.
 */
#include "ui/shared/TestEntityStatusBadge.h"

#include "ui/base/Texts.h"
#include "ui/base/Theme.h"

namespace kelvora::ui {

namespace {

QString capsuleStyle(const QColor& text, const QColor& fill, int radius, const char* padding) {
    // name() gives "#rrggbb" without alpha, so the text is opaque. The fill is written channel by
    // channel to keep its opacity, about 0.18 for a badge.
    return QStringLiteral("QLabel { color: %1; background: rgba(%2,%3,%4,%5); border-radius: %6px; padding: %7; }")
        .arg(text.name())
        .arg(fill.red())
        .arg(fill.green())
        .arg(fill.blue())
        .arg(fill.alphaF())
        .arg(radius)
        .arg(QString::fromLatin1(padding));
}

} // namespace

TestEntityStatusBadge::TestEntityStatusBadge(TestEntityStatus status, QWidget* parent)
    : QLabel(parent), status_(status) {
    setObjectName("testEntityStatusBadge");
    // Keeps QLabel from guessing that a translated text is rich text.
    setTextFormat(Qt::PlainText);
    setFont(Theme::font(TextStyle::caption2, QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    Theme::follow(this, [this] { restyle(); });
    // The text and the property are set only in setStatus, so the constructor has to go through
    // it.
    setStatus(status);
}

void TestEntityStatusBadge::setStatus(TestEntityStatus status) {
    status_ = status;
    // Any status other than ready reads as draft.
    setText(localized(status == TestEntityStatus::ready ? "status.ready" : "status.draft"));
    setProperty("status", QString::fromUtf8(toRaw(status).data()));
    restyle();
}

QColor TestEntityStatusBadge::textColor(TestEntityStatus status) {
    return status == TestEntityStatus::ready ? Theme::color(NamedColor::green) : Theme::style(Hierarchy::secondary);
}

QColor TestEntityStatusBadge::fillColor(TestEntityStatus status) {
    return Theme::color(status == TestEntityStatus::ready ? NamedColor::green : NamedColor::gray, fillOpacity);
}

void TestEntityStatusBadge::restyle() {
    setStyleSheet(capsuleStyle(textColor(status_), fillColor(status_), 4, "2px 6px"));
}

void TestEntityStatusBadge::styleAsTag(QLabel* label, NamedColor color) {
    label->setFont(Theme::font(TextStyle::caption2, QFont::DemiBold));
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The callback keeps the colour's name, not its value, and looks it up on each run. Each run
    // replaces the label's whole style sheet.
    Theme::follow(label, [label, color] {
        label->setStyleSheet(capsuleStyle(Theme::color(color), Theme::color(color, 0.2), 3, "1px 5px"));
    });
}

} // namespace kelvora::ui
