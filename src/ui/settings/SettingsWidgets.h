#pragma once

#include <QString>

#include "ui/base/Theme.h"

class QBoxLayout;
class QGroupBox;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace kelvora::ui {

// A wrapped label in a text style and a foreground style that follows the theme.
QLabel* styledLabel(const QString& text, TextStyle style, Hierarchy level, QWidget* parent = nullptr);
// A wrapped label in a named colour.
QLabel* colouredLabel(const QString& text, TextStyle style, NamedColor color, QWidget* parent = nullptr);

// A titled group box whose content is a column with `spacing` between items.
QGroupBox* settingsGroup(const QString& title, const QString& objectName, int spacing, QVBoxLayout** content);

// A horizontal line between the items of a group.
QWidget* groupDivider();

} // namespace kelvora::ui
