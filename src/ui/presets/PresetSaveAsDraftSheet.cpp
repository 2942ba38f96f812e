/*
 * Builds the dialog once and turns button clicks, keys and the window's own close into two
 * callbacks, save as draft and dismiss. The owner does the other half: it reacts to a callback and
 * reports back through setState(), which sets the saving flag, the buttons, the progress row and
 * the error box together. The paths to the callbacks test that same flag, so a second request is
 * held back while a save runs. Taking the sheet down is left to the owner, with a close from code.
 */
#include "ui/presets/PresetSaveAsDraftSheet.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/scripteditor/EditorLook.h"

namespace kelvora::ui {

PresetSaveAsDraftSheet::PresetSaveAsDraftSheet(const std::string& presetName, std::function<void()> onSaveAsDraft,
                                               std::function<void()> onDismiss, QWidget* parent)
    : QDialog(parent), onSaveAsDraft_(std::move(onSaveAsDraft)), onDismiss_(std::move(onDismiss)) {
    setObjectName(QStringLiteral("presets.rescueSheet"));
    setWindowTitle(localized("preset.rescue.title"));
    setFixedWidth(sheetWidth);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(24, 24, 24, 24);
    box->setSpacing(18);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(EditorLook::symbol("exclamationmark.triangle.fill", Theme::color(NamedColor::orange),
                                         Icons::pixelSize(TextStyle::title2), this),
                      0, Qt::AlignTop);
    auto* title = EditorLook::label(localized("preset.rescue.title"), TextStyle::title3, this, QFont::DemiBold, std::nullopt, true);
    title->setObjectName(QStringLiteral("presets.rescue.title"));
    header->addWidget(title, 1);
    box->addLayout(header);

    auto* body = EditorLook::label(localized("preset.rescue.body", std::vector<RunTextArg>{presetName}), TextStyle::callout, this, QFont::Normal,
                                   std::nullopt, true);
    // The body contains the preset's name, so plain text keeps markup-like characters in it as
    // typed.
    body->setTextFormat(Qt::PlainText);
    body->setObjectName(QStringLiteral("presets.rescue.body"));
    box->addWidget(body);

    errorBox_ = new QWidget(this);
    errorBox_->setObjectName(QStringLiteral("presets.rescue.error"));
    errorBox_->setAttribute(Qt::WA_StyledBackground);
    // A dot would start a class selector in a stylesheet, so the one in the object name is
    // escaped. Selecting by name also keeps the background off the labels inside.
    errorBox_->setStyleSheet(QStringLiteral("#presets\\.rescue\\.error { background: %1; border-radius: 6px; }")
                                 .arg(EditorLook::rgba(Theme::color(NamedColor::red, 0.08))));
    auto* errorRow = new QHBoxLayout(errorBox_);
    errorRow->setContentsMargins(10, 10, 10, 10);
    errorRow->setSpacing(8);
    errorRow->addWidget(EditorLook::symbol("exclamationmark.octagon.fill", Theme::color(NamedColor::red),
                                           Icons::pixelSize(TextStyle::caption), errorBox_),
                        0, Qt::AlignTop);
    errorText_ = EditorLook::label({}, TextStyle::caption, errorBox_, QFont::Normal, std::nullopt, true);
    errorText_->setTextFormat(Qt::PlainText);
    errorText_->setObjectName(QStringLiteral("presets.rescue.errorText"));
    errorRow->addWidget(errorText_, 1);
    box->addWidget(errorBox_);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(10);
    progress_ = new QWidget(this);
    progress_->setObjectName(QStringLiteral("presets.rescue.saving"));
    auto* progressRow = new QHBoxLayout(progress_);
    progressRow->setContentsMargins(0, 0, 0, 0);
    progressRow->setSpacing(10);
    auto* spinner = new QProgressBar(progress_);
    // A range of 0 to 0 makes Qt show a busy bar without a percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(48, 12);
    progressRow->addWidget(spinner);
    progressRow->addWidget(EditorLook::label(localized("preset.rescue.saving"), TextStyle::caption, progress_, QFont::Normal,
                                             Theme::style(Hierarchy::secondary)));
    actions->addWidget(progress_);
    actions->addStretch(1);
    dismiss_ = new QPushButton(localized("preset.rescue.action.dismiss"), this);
    dismiss_->setObjectName(QStringLiteral("presets.rescue.dismiss"));
    // Push buttons in a dialog are auto-default, so a focused dismiss button would take Return.
    // With this off, Return stays with saving.
    dismiss_->setAutoDefault(false);
    save_ = new QPushButton(localized("preset.rescue.action.saveAsDraft"), this);
    save_->setObjectName(QStringLiteral("presets.rescue.saveAsDraft"));
    save_->setDefault(true);
    actions->addWidget(dismiss_);
    actions->addWidget(save_);
    box->addLayout(actions);
    connect(dismiss_, &QPushButton::clicked, this, [this] {
        if (!saving_ && onDismiss_) onDismiss_();
    });
    connect(save_, &QPushButton::clicked, this, [this] {
        if (!saving_ && onSaveAsDraft_) onSaveAsDraft_();
    });
    // Has to come last, since setState() uses the widgets made above; it starts the sheet idle and
    // without an error.
    setState(false, std::nullopt);
}

// The two arguments are independent, so an error can stay visible during a save if the caller
// passes it again. A message that is set but empty still shows the box; nullopt hides it and
// clears the old text.
void PresetSaveAsDraftSheet::setState(bool isSaving, const std::optional<std::string>& errorMessage) {
    saving_ = isSaving;
    progress_->setVisible(isSaving);
    dismiss_->setEnabled(!isSaving);
    save_->setEnabled(!isSaving);
    errorBox_->setVisible(errorMessage.has_value());
    errorText_->setText(errorMessage ? QString::fromStdString(*errorMessage) : QString());
}

void PresetSaveAsDraftSheet::keyPressEvent(QKeyEvent* event) {
    // Escape and Return are the two actions' shortcuts; the sheet itself never closes on them.
    switch (event->key()) {
    case Qt::Key_Escape:
        // While saving, the key does nothing but is still accepted; passed on, Escape would make
        // QDialog reject the dialog.
        if (!saving_ && onDismiss_) onDismiss_();
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!saving_ && onSaveAsDraft_) onSaveAsDraft_();
        event->accept();
        return;
    default: QDialog::keyPressEvent(event);
    }
}

void PresetSaveAsDraftSheet::closeEvent(QCloseEvent* event) {
    // The window's own close is a dismissal; the screen's close (on a cleared rescue) goes through.
    if (event->spontaneous()) {
        // The event is ignored before the callback runs, so the sheet stays open unless its owner
        // closes it, and the event is not touched after the callback.
        event->ignore();
        if (!saving_ && onDismiss_) onDismiss_();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace kelvora::ui
