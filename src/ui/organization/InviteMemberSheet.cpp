/*
 * Lays out the invitation dialog and keeps its widgets in step with OrganizationSettingsViewModel.
 * Typing goes to the model through textChanged, and the model's changed signal leads to render,
 * which copies the input, the sending state and the error into the widgets. The submit button and
 * send both rely on canSubmit, so they follow one rule. Closing by the user runs through reject,
 * which refuses while invitations are being sent.
 */
#include "ui/organization/InviteMemberSheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "organization/InviteMembersUseCase.h"
#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/organization/OrganizationSettingsViewModel.h"

namespace kelvora::ui {

InviteMemberSheet::InviteMemberSheet(OrganizationSettingsViewModel& model, QWidget* parent)
    : QDialog(parent), model_(model) {
    setObjectName(QStringLiteral("org.settings.invite.sheet"));
    setWindowTitle(localized("Invite Members"));
    setFixedWidth(480);
    setMinimumHeight(360);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    auto* symbol = new QLabel;
    symbol->setPixmap(Icons::pixmap("person.crop.circle.badge.plus", Theme::color(NamedColor::blue),
                                    Icons::pixelSize(TextStyle::title2), devicePixelRatioF()));
    header->addWidget(symbol);
    auto* title = new QLabel(localized("Invite Members"));
    title->setFont(Theme::font(TextStyle::title2, QFont::Bold));
    header->addWidget(title);
    header->addStretch();
    column->addLayout(header);

    auto* instruction = new QLabel(localized("Enter one or more email addresses, separated by commas or new lines."));
    instruction->setFont(Theme::font(TextStyle::callout));
    instruction->setWordWrap(true);
    Theme::setForeground(instruction, Theme::style(Hierarchy::secondary));
    column->addWidget(instruction);

    auto* input = new QVBoxLayout;
    input->setSpacing(6);
    editor_ = new QPlainTextEdit;
    editor_->setObjectName(QStringLiteral("org.settings.invite.emails"));
    editor_->setFont(Theme::monospaceFont(TextStyle::body));
    editor_->setMinimumHeight(120);
    editor_->setTabChangesFocus(true);
    // Filled before textChanged is connected below, so restoring the model's text does not write
    // it back.
    editor_->setPlainText(QString::fromStdString(model_.inviteEmailsInput()));
    input->addWidget(editor_);
    auto* sample = new QLabel(localized("alex@example.com, sam@example.com"));
    sample->setObjectName(QStringLiteral("org.settings.invite.sample"));
    sample->setFont(Theme::monospaceFont(TextStyle::caption));
    Theme::setForeground(sample, Theme::style(Hierarchy::tertiary));
    input->addWidget(sample);
    column->addLayout(input);

    errorRow_ = new QWidget;
    errorRow_->setObjectName(QStringLiteral("org.settings.invite.error"));
    // Without this the palette's Window colour would not be painted behind the row.
    errorRow_->setAutoFillBackground(true);
    auto palette = errorRow_->palette();
    palette.setColor(QPalette::Window, Theme::color(NamedColor::orange, 0.08));
    errorRow_->setPalette(palette);
    auto* errorLayout = new QHBoxLayout(errorRow_);
    errorLayout->setContentsMargins(12, 12, 12, 12);
    errorLayout->setSpacing(8);
    auto* warning = new QLabel;
    warning->setPixmap(Icons::pixmap("exclamationmark.triangle.fill", Theme::color(NamedColor::orange),
                                     Icons::pixelSize(TextStyle::callout), devicePixelRatioF()));
    errorLayout->addWidget(warning, 0, Qt::AlignTop);
    errorText_ = new QLabel;
    errorText_->setFont(Theme::font(TextStyle::callout));
    errorText_->setWordWrap(true);
    errorLayout->addWidget(errorText_, 1);
    column->addWidget(errorRow_);
    column->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    progressRow_ = new QWidget;
    auto* progressLayout = new QHBoxLayout(progressRow_);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    auto* spinner = new QProgressBar;
    // A range of 0 to 0 is Qt's busy mode, as there is no percentage to show.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(48, 12);
    progressLayout->addWidget(spinner);
    auto* sending = new QLabel(localized("Sending…"));
    sending->setFont(Theme::font(TextStyle::callout));
    Theme::setForeground(sending, Theme::style(Hierarchy::secondary));
    progressLayout->addWidget(sending);
    buttons->addWidget(progressRow_);
    buttons->addStretch();
    cancel_ = new QPushButton(localized("Cancel"));
    cancel_->setObjectName(QStringLiteral("org.settings.invite.cancel"));
    // Push buttons in a dialog are auto-default, so Return could trigger Cancel while it has
    // focus; turning that off leaves Return to the default submit button.
    cancel_->setAutoDefault(false);
    buttons->addWidget(cancel_);
    submit_ = new QPushButton(localized("Send Invitations"));
    submit_->setObjectName(QStringLiteral("org.settings.invite.submit"));
    submit_->setDefault(true);
    buttons->addWidget(submit_);
    column->addLayout(buttons);

    connect(cancel_, &QPushButton::clicked, this, &InviteMemberSheet::reject);
    connect(submit_, &QPushButton::clicked, this, &InviteMemberSheet::send);
    connect(editor_, &QPlainTextEdit::textChanged, this,
            [this] { model_.setInviteEmailsInput(editor_->toPlainText().toStdString()); });
    connect(&model_, &OrganizationSettingsViewModel::changed, this, &InviteMemberSheet::render);
    // The signal reports only later changes, so this first call sets the rows and buttons from the
    // model's present state.
    render();
}

bool InviteMemberSheet::canSubmit() const {
    // Read afresh from the model on each call, not from the editor, so nothing cached can go
    // stale.
    return !model_.isInviting() && !InviteMembersUseCase::parseEmails(model_.inviteEmailsInput()).empty();
}

void InviteMemberSheet::reject() {
    // While sending the sheet stays: its outcome closes it or fills the error line.
    if (model_.isInviting()) return;
    // Closing first emits finished, on which the settings view forgets its pointer. A render set
    // off by the flag below then finds no sheet left to close a second time.
    QDialog::reject();
    model_.setShowInviteSheet(false);
    model_.setInviteErrorMessage(std::nullopt);
}

void InviteMemberSheet::send() {
    // Checked again because the button's state dates from the last render.
    if (canSubmit()) model_.sendInvitations();
}

void InviteMemberSheet::render() {
    const auto input = QString::fromStdString(model_.inviteEmailsInput());
    // setPlainText resets the cursor and the undo history and emits textChanged, so it runs only
    // on a real difference. While the user types, the model already holds the same text and the
    // editor is left alone.
    if (editor_->toPlainText() != input) editor_->setPlainText(input);
    const bool sending = model_.isInviting();
    editor_->setEnabled(!sending);
    cancel_->setEnabled(!sending);
    submit_->setEnabled(canSubmit());
    progressRow_->setVisible(sending);
    const auto& error = model_.inviteErrorMessage();
    // An earlier error is hidden during a new attempt and returns afterwards if the model still
    // holds one.
    errorRow_->setVisible(error.has_value() && !sending);
    errorText_->setText(error ? QString::fromStdString(*error) : QString());
}

} // namespace kelvora::ui
