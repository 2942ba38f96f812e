/*
 * Edits a suite's name and description in a dialog and hands the trimmed values to a callback. The
 * constructor copies the suite's texts into `form_`, and each keystroke updates that form and
 * re-evaluates the Save button. Saving by click or by Return goes through the same `save`, which
 * checks the form again, calls the callback and closes. The suite passed in is not kept or
 * changed.
 */
#include "ui/suites/EditTestSuiteSheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/shared/CatalogDetailWidgets.h"

namespace kelvora::ui {

EditTestSuiteSheet::EditTestSuiteSheet(const TestSuite& suite, OnSave onSave, QWidget* parent)
    : QDialog(parent), onSave_(std::move(onSave)) {
    setObjectName("editTestSuiteSheet");
    setWindowTitle(localized("testSuites.editSheet.title"));
    setMinimumSize(480, 320);
    resize(520, 360);
    // Stored and edited values start out equal, so Save is normally disabled at first. The
    // comparison trims just the edited side, though: a stored name of " Smoke " compares as
    // "Smoke" against " Smoke ", which counts as a change and enables Save at once.
    form_.storedName = form_.name = QString::fromStdString(suite.name);
    form_.storedDescription = form_.description = QString::fromStdString(suite.suiteDescription);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* title = detailparts::plainLabel(localized("testSuites.editSheet.title"), "editTestSuiteSheet.title");
    title->setFont(Theme::font(TextStyle::title2, QFont::DemiBold));
    title->setContentsMargins(24, 16, 24, 16);
    layout->addWidget(title);
    layout->addWidget(detailparts::divider());

    auto* fields = new QVBoxLayout;
    fields->setContentsMargins(24, 16, 24, 16);
    fields->setSpacing(6);
    auto* nameLabel = detailparts::plainLabel(localized("testSuites.addSheet.nameLabel"));
    nameLabel->setFont(Theme::font(TextStyle::callout, QFont::Medium));
    fields->addWidget(nameLabel);
    // The text is given to the constructor, before the change signals are connected, so filling
    // the fields does not call `refresh` while `save_` is still unset.
    name_ = new QLineEdit(form_.name);
    name_->setObjectName("editTestSuiteSheet.name");
    name_->setPlaceholderText(localized("testSuites.addSheet.namePlaceholder"));
    fields->addWidget(name_);
    fields->addSpacing(12);
    auto* descriptionLabel = detailparts::plainLabel(localized("testSuites.addSheet.descriptionLabel"));
    descriptionLabel->setFont(Theme::font(TextStyle::callout, QFont::Medium));
    fields->addWidget(descriptionLabel);
    description_ = new QPlainTextEdit(form_.description);
    description_->setObjectName("editTestSuiteSheet.description");
    description_->setMinimumHeight(90);
    description_->setMaximumHeight(140);
    fields->addWidget(description_);
    auto* hint = detailparts::plainLabel(localized("testSuites.addSheet.descriptionHint"));
    hint->setFont(Theme::font(TextStyle::caption));
    hint->setWordWrap(true);
    Theme::follow(hint, [hint] { Theme::setForeground(hint, Theme::style(Hierarchy::secondary)); });
    fields->addWidget(hint);
    layout->addLayout(fields, 1);
    layout->addWidget(detailparts::divider());

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(24, 12, 24, 12);
    footer->addStretch();
    auto* cancel = new QPushButton(localized("Cancel"));
    cancel->setObjectName("editTestSuiteSheet.cancel");
    cancel->setAutoDefault(false);
    footer->addWidget(cancel);
    save_ = new QPushButton(localized("Save"));
    save_->setObjectName("editTestSuiteSheet.save");
    // With auto-default off on both buttons the dialog has no default button, which leaves Return
    // to `keyPressEvent`.
    save_->setAutoDefault(false);
    footer->addWidget(save_);
    layout->addLayout(footer);

    // The form keeps the text exactly as typed; trimming happens in its checks and in `save`, so
    // the cursor and spaces are not disturbed while typing.
    connect(name_, &QLineEdit::textChanged, this, [this](const QString& text) {
        form_.name = text;
        refresh();
    });
    connect(description_, &QPlainTextEdit::textChanged, this, [this] {
        form_.description = description_->toPlainText();
        refresh();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    // No change signal has fired yet, so the button's first state has to be set explicitly.
    refresh();
}

void EditTestSuiteSheet::refresh() { save_->setEnabled(form_.saveEnabled()); }

// The check is repeated here because Return calls this directly, without going through the
// button's enabled state. A blank name or unchanged text leaves the dialog open.
void EditTestSuiteSheet::save() {
    if (!form_.saveEnabled()) return;
    // Typing "  Login " passes on "Login", the same form that the change check compared. The
    // dialog closes as soon as the callback returns, so it does not show the result of work that
    // continues afterwards.
    if (onSave_) onSave_(form_.name.trimmed().toStdString(), form_.description.trimmed().toStdString());
    accept();
}

// A QLineEdit passes Return on to its parent, which is how the key gets here from the name field.
void EditTestSuiteSheet::keyPressEvent(QKeyEvent* event) {
    // Return saves only while Save is enabled; in the description it starts a new line.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !description_->hasFocus()) {
        // The key counts as handled even if `save` declines, so QDialog does not act on it as
        // well. Other keys, Escape among them, keep their usual dialog behaviour.
        save();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace kelvora::ui
