/*
 * Holds the application being shown, a separate copy of its editable texts, and the state of a
 * running save. startEditing() fills the copy, the setters change it, and save() trims it and
 * sends it to the update function on the executor. The outcome comes back as a callback that
 * either ends editing and reads the application again, or sets an error message and leaves the
 * form open. Listeners learn of state changes through changed() and then read the getters.
 */
#include "ui/applications/ApplicationDetailModel.h"

#include <utility>

#include "catalog/TeamUpdateApplicationUseCase.h"
#include "config/AppSignals.h"
#include "persistence/TestedApplicationRepositoryProtocol.h"
#include "support/Text.h"
#include "team/TeamApiError.h"
#include "ui/base/Texts.h"

namespace kelvora::ui {

ApplicationDetailModel::ApplicationDetailModel(TestedApplication application, Update update, Fetch fetch,
                                               AppSignals* signals, WorkExecutor& executor, QObject* parent)
    : QObject(parent), application_(std::move(application)), update_(std::move(update)), fetch_(std::move(fetch)),
      executor_(executor) {
    // The connection is kept as a member, so the subscription lasts as long as the model holds it.
    if (signals) syncObserver_ = poster_.relay(signals->teamSyncDidComplete, [this](int) { reload(); });
}

ApplicationDetailModel::Update ApplicationDetailModel::updateThrough(TeamUpdateApplicationUseCase& useCase) {
    // Captures the use case by reference. It must outlive the model and also a save still running,
    // since the worker holds its own copy of this function.
    return [&useCase](const Uuid& id, const std::string& name, const std::string& tag, const std::string& description) {
        useCase.execute(id, name, tag, description);
    };
}

ApplicationDetailModel::Fetch ApplicationDetailModel::fetchThrough(const TestedApplicationRepositoryProtocol& repository) {
    return [&repository](const Uuid& id) { return repository.fetch(id); };
}

void ApplicationDetailModel::setEditName(std::string text) {
    const bool couldSave = canSave();
    editName_ = std::move(text);
    // Signals just when the Save button's state flips: going from "" to "A" emits, from "A" to
    // "Ab" does not. This spares listeners a redraw on each keystroke.
    if (canSave() != couldSave) Q_EMIT changed();
}

bool ApplicationDetailModel::canSave() const {
    return !isSaving_ && !text::trimWhitespaceAndNewlines(editName_).empty();
}

void ApplicationDetailModel::startEditing() {
    // Starts from the stored values each time, so text left over from a cancelled edit is dropped.
    editName_ = application_.appName;
    editTag_ = application_.tag;
    editDescription_ = application_.appDescription;
    errorMessage_.reset();
    isEditing_ = true;
    Q_EMIT changed();
}

void ApplicationDetailModel::cancelEditing() {
    // Leaves isSaving_ alone: a save already sent goes on, and canSave() stays false until its
    // outcome arrives.
    isEditing_ = false;
    errorMessage_.reset();
    Q_EMIT changed();
}

void ApplicationDetailModel::save() {
    if (isSaving_) return;
    const auto name = text::trimWhitespaceAndNewlines(editName_);
    // A name of spaces trims to empty and is refused here, before isSaving_ is set, so the user
    // can correct it and save again.
    if (name.empty()) {
        errorMessage_ = localized("Application name must not be empty").toStdString();
        Q_EMIT changed();
        return;
    }
    const auto tag = text::trimWhitespaceAndNewlines(editTag_);
    const auto description = text::trimWhitespaceAndNewlines(editDescription_);
    isSaving_ = true;
    Q_EMIT changed();
    // The work function gets copies of the id, the texts and the update function, so the worker
    // does not read fields that the UI thread may change meanwhile.
    backgroundCall(
        executor_, poster_, generations_, "save",
        [update = update_, id = application_.id, name, tag, description] { update(id, name, tag, description); },
        [this] {
            // The state is settled before reload(), which may emit changed() itself; listeners
            // then already see editing as finished. The emit after it is still needed for when
            // reload() finds nothing new.
            isEditing_ = false;
            errorMessage_.reset();
            isSaving_ = false;
            reload();
            Q_EMIT changed();
        },
        [this](const WorkError& error) {
            // isEditing_ is not touched, so after a failure the typed text stays in the form for
            // another try.
            errorMessage_ = messageFor(error);
            isSaving_ = false;
            Q_EMIT changed();
        });
}

void ApplicationDetailModel::reload() {
    if (!fetch_) return;
    // A store read of one row: quick enough for the UI thread, like the list's loads.
    try {
        if (auto stored = fetch_(application_.id)) {
            // An equal value returns without a signal, so a sync that did not alter this
            // application causes no redraw.
            if (*stored == application_) return;
            application_ = std::move(*stored);
            Q_EMIT changed();
        }
    } catch (const std::exception&) {
        // The last value stays shown; the next sync reads again.
    }
}

// Gives the known team errors a text of their own. Other kinds leave the switch through default
// and, like errors of other types, end up with the error's own text.
std::string ApplicationDetailModel::messageFor(const WorkError& error) {
    if (const auto* team = error.as<TeamApiError>()) {
        switch (team->kind()) {
        case TeamApiError::Case::networkError:
            return localized("Network error: %@. Please try again.", std::vector<RunTextArg>{team->text()}).toStdString();
        case TeamApiError::Case::versionConflict:
            return localized("This application was updated by someone else. Close and reopen this window to see the "
                             "latest version, then re-apply your edits.")
                .toStdString();
        case TeamApiError::Case::duplicateName:
            return localized("Another application with this name already exists in your team. Pick a different name.")
                .toStdString();
        case TeamApiError::Case::forbidden:
            return localized("You don't have permission to edit this application.").toStdString();
        default: break;
        }
    }
    return error.text();
}

} // namespace kelvora::ui
