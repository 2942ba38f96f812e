/*
 * Builds the plain labels, group boxes and question box that the Settings window is put together
 * from. Fonts and colours come from Theme, and a coloured label registers a callback there so that
 * its colour can be set again. The builders return raw pointers and leave ownership to Qt, so a
 * widget made without a parent must be placed in a layout or under another widget.
 */
#include "ui/settings/SettingsWidgets.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/base/Texts.h"

namespace kelvora::ui {

QLabel* styledLabel(const QString& text, TextStyle style, Hierarchy level, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setFont(Theme::font(style));
    // Primary text keeps the label's default palette colour; only the other levels register a
    // callback.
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

// `content` must not be null: it receives the group's own layout, which the caller fills but the
// group owns.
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

QMessageBox* presentConfirmation(QWidget* parent, Confirmation c) {
    auto* dialog = new QMessageBox(QMessageBox::Question, c.title, c.text, QMessageBox::NoButton, parent);
    dialog->setObjectName(c.objectName);
    if (!c.informativeText.isEmpty()) dialog->setInformativeText(c.informativeText);
    // The dialog frees itself on closing, so the returned pointer must not be kept past that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    auto* confirm = dialog->addButton(c.confirmTitle, QMessageBox::DestructiveRole);
    confirm->setObjectName(c.objectName + QStringLiteral(".confirm"));
    auto* cancel = dialog->addButton(localized("Cancel"), QMessageBox::RejectRole);
    cancel->setObjectName(c.objectName + QStringLiteral(".cancel"));
    dialog->setDefaultButton(cancel);
    // `finished` comes for Escape and the close box too, so whatever is not a click on `confirm`
    // counts as cancelling. The callbacks are moved into the lambda because `c` is gone by the
    // time the user answers.
    QObject::connect(dialog, &QMessageBox::finished, dialog,
                     [dialog, confirm, onConfirm = std::move(c.onConfirm), onCancel = std::move(c.onCancel)](int) {
                         if (dialog->clickedButton() == confirm) {
                             if (onConfirm) onConfirm();
                         } else if (onCancel) {
                             onCancel();
                         }
                     });
    dialog->open();
    return dialog;
}

} // namespace kelvora::ui
