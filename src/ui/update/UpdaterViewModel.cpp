/*
 * Runs a user's update check on a worker and turns its outcome into the wording of a dialog.
 * runUpdateCheck connects a one-time listener and then starts the check. The model passes the
 * probe to the executor, and the result callback clears the running flag, stores the outcome and
 * emits checkFinished, which builds the dialog. The listener has to be connected before the check
 * starts, and the flag keeps a second check from starting meanwhile.
 */
#include "ui/update/UpdaterViewModel.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "support/AppLogger.h"
#include "ui/base/DesktopServices.h"
#include "ui/base/Texts.h"
#include "ui/base/UiContext.h"
#include "ui/update/SafeLink.h"

namespace kelvora::ui {

UpdateCheckMessage updateCheckMessage(const UpdateCheckOutcome& outcome) {
    using Kind = UpdateCheckOutcome::Kind;
    switch (outcome.kind) {
    case Kind::updateFound: {
        // An updateFound outcome may carry no update; the text then names the version "?" and no
        // link is offered.
        const auto version = outcome.update ? outcome.update->version : std::string("?");
        return {localized("A new version is available"),
                localized("Kelvora %@ is available.", std::vector<RunTextArg>{version}),
                outcome.update ? httpsLink(outcome.update->releaseNotesURL) : std::nullopt};
    }
    case Kind::noUpdate:
        return {localized("You're up to date"), localized("You have the newest version of Kelvora."), std::nullopt};
    case Kind::failed:
        return {localized("Update check failed"),
                outcome.detail.empty() ? localized("The update information could not be read.")
                                       : QString::fromStdString(outcome.detail),
                std::nullopt};
    case Kind::unsupported:
        // Leaves the switch for the shared return below, which also answers a kind that matches no
        // case.
        break;
    }
    return {localized("Update check failed"), localized("This build has no update feed."), std::nullopt};
}

UpdaterViewModel::UpdaterViewModel(UpdateAvailabilityCoordinator* coordinator, UiContext& context, QObject* parent)
    : QObject(parent), coordinator_(coordinator), context_(context) {}

void UpdaterViewModel::checkForNewVersion() {
    if (checking_) return;
    checking_ = true;
    // The worker lambda captures this copy rather than `this`, so it does not touch the model from
    // another thread; the coordinator has to outlive the check.
    auto* coordinator = coordinator_;
    backgroundCall(
        context_.executor(), poster_, generations_, "checkForUpdates",
        [coordinator](std::stop_token stop) {
            return coordinator ? coordinator->checkForUpdates(std::move(stop)) : UpdateCheckOutcome{};
        },
        [this](UpdateCheckOutcome outcome) {
            // Cleared before the signal goes out, so a slot that asks for another check is not
            // turned away by the guard.
            checking_ = false;
            lastOutcome_ = outcome;
            AppLogger("UpdaterViewModel").info("Update check finished: " + updateCheckMessage(outcome).text.toStdString());
            Q_EMIT checkFinished(updateCheckMessage(outcome));
        });
}

void runUpdateCheck(UpdaterViewModel& model, UiContext& context, QWidget* parent) {
    if (model.isChecking()) return; // the running check shows its own outcome
    QObject::connect(
        &model, &UpdaterViewModel::checkFinished, parent,
        [&context, parent](const UpdateCheckMessage& message) {
            auto* dialog = new QDialog(parent);
            dialog->setObjectName("updateCheck.dialog");
            // Frees the dialog once it is closed; otherwise one more would stay under `parent`
            // after each check.
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->setWindowTitle(message.title);
            auto* layout = new QVBoxLayout(dialog);
            auto* title = new QLabel(message.title);
            title->setObjectName("updateCheck.title");
            QFont font = title->font();
            font.setBold(true);
            title->setFont(font);
            layout->addWidget(title);
            auto* text = new QLabel(message.text);
            text->setObjectName("updateCheck.text");
            // The text can be the failure detail as it came, so markup in it is shown literally.
            text->setTextFormat(Qt::PlainText);
            text->setWordWrap(true);
            layout->addWidget(text);
            auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
            if (message.releaseNotesURL) {
                auto* notes = buttons->addButton(localized("Release Notes"), QDialogButtonBox::ActionRole);
                notes->setObjectName("updateCheck.releaseNotes");
                QObject::connect(notes, &QPushButton::clicked, dialog,
                                 [&context, url = *message.releaseNotesURL] { context.urlOpener().openUrl(url); });
            }
            QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
            layout->addWidget(buttons);
            dialog->open();
        },
        Qt::SingleShotConnection);
    // The connection above ends after one result, so a later check does not open two dialogs.
    model.checkForNewVersion();
}

} // namespace kelvora::ui
