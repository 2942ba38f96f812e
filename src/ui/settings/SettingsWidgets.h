#pragma once

#include <functional>

#include <QString>

#include "ui/base/Theme.h"

class QBoxLayout;
class QGroupBox;
class QLabel;
class QMessageBox;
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

// What a destructive confirmation asks: its texts, its objectName (the buttons' names add
// ".confirm" and ".cancel"), and what each answer does.
struct Confirmation {
    QString title;
    QString text;
    QString informativeText;
    QString confirmTitle;
    QString objectName;
    std::function<void()> onConfirm;
    std::function<void()> onCancel = {};  // also on closing it otherwise
};

// A window-modal question over `parent` with a destructive button and Cancel (the default).
// Opened without a nested event loop; deletes itself.
QMessageBox* presentConfirmation(QWidget* parent, Confirmation confirmation);

} // namespace kelvora::ui
