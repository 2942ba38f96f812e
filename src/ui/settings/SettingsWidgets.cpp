#include "ui/settings/SettingsWidgets.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace kelvora::ui {

QLabel* styledLabel(const QString& text, TextStyle style, Hierarchy level, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setFont(Theme::font(style));
    if (level != Hierarchy::primary) Theme::follow(label, [label, level] { Theme::setForeground(label, Theme::style(level)); });
    return label;
}

QLabel* colouredLabel(const QString& text, TextStyle style, NamedColor color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setFont(Theme::font(style));
    Theme::follow(label, [label, color] { Theme::setForeground(label, Theme::color(color)); });
    return label;
}

QGroupBox* settingsGroup(const QString& title, const QString& objectName, int spacing, QVBoxLayout** content) {
    auto* group = new QGroupBox(title);
    group->setObjectName(objectName);
    auto* layout = new QVBoxLayout(group);
    layout->setSpacing(spacing);
    layout->setContentsMargins(10, 4 + 6, 10, 4 + 6);
    *content = layout;
    return group;
}

QWidget* groupDivider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace kelvora::ui
