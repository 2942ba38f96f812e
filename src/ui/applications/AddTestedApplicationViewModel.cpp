/*
 * Checks the typed name, hands the create call to the executor and turns its outcome into fields
 * announced by `changed`. save() does nothing while a call runs or after a success, but a failure
 * leaves it open for another try.
 */
#include "ui/applications/AddTestedApplicationViewModel.h"

#include <utility>

#include "catalog/TeamCreateApplicationUseCase.h"
#include "support/Text.h"
#include "team/TeamApiError.h"
#include "ui/base/Texts.h"

namespace kelvora::ui {

AddTestedApplicationViewModel::AddTestedApplicationViewModel(Create createUseCase, WorkExecutor& executor,
                                                             QObject* parent)
    : QObject(parent), createUseCase_(std::move(createUseCase)), executor_(executor) {
    logger_.info("🏗️ AddTestedApplicationViewModel initialized");
}

// Captures the use case by reference, so it must outlive the returned function and its copies,
// including one still running on the executor.
AddTestedApplicationViewModel::Create AddTestedApplicationViewModel::createThrough(TeamCreateApplicationUseCase& useCase) {
    return [&useCase](const std::string& name, const std::string& tag, const std::string& description) {
        useCase.execute(name, tag, description);
    };
}

void AddTestedApplicationViewModel::save() {
    if (isSaving_ || saveSucceeded_) return;
    logger_.info("💾 save() — name='" + appName_ + "', tag='" + tag_ + "'");
    validationError_.reset();
    // A name of "  Shop " is sent as "Shop", while one of blanks only becomes empty and stops
    // here. The typed text stays as it was.
    const auto name = text::trimWhitespaceAndNewlines(appName_);
    if (name.empty()) {
        validationError_ = localized("Application name must not be empty").toStdString();
        logger_.warning("⚠️ save() — validation: name empty");
        Q_EMIT changed();
        return;
    }
    const auto tag = text::trimWhitespaceAndNewlines(tag_);
    const auto description = text::trimWhitespaceAndNewlines(appDescription_);
    isSaving_ = true;
    Q_EMIT changed();
    backgroundCall(
        executor_, poster_, generations_, "create",
        [create = createUseCase_, name, tag, description] { create(name, tag, description); },
        [this] {
            // Both flags are set before either signal, so listeners to `changed` already see the
            // finished state.
            isSaving_ = false;
            saveSucceeded_ = true;
            logger_.info("✅ save() — application created");
            Q_EMIT changed();
            Q_EMIT saveSucceededChanged();
        },
        [this](const WorkError& error) {
            // A duplicate name gets its own wording; other failures, including other team errors,
            // show the error's text.
            const auto* teamError = error.as<TeamApiError>();
            if (teamError && teamError->kind() == TeamApiError::Case::duplicateName) {
                validationError_ =
                    localized("An application with this name already exists in your team. Pick a different name.")
                        .toStdString();
                logger_.info("save() rejected — duplicate name");
            } else {
                validationError_ = error.text();
                logger_.error("❌ save() failed: " + error.text());
            }
            isSaving_ = false;
            Q_EMIT changed();
        });
}

} // namespace kelvora::ui
