/*
 * Sends the typed name and description as one background registration and reports each step
 * through `changed`. `submit()` raises `isSubmitting_` before the call starts, and both outcomes
 * lower it, so `canSubmit()` refuses a second submission in between. A failure keeps the typed
 * texts and stores the error, which the next submission clears.
 */
#include "ui/plans/AddTestPlanViewModel.h"

#include "ui/suites/AddTestSuiteViewModel.h"

namespace kelvora::ui {

AddTestPlanViewModel::AddTestPlanViewModel(Register registerPlan, WorkExecutor& executor)
    : register_(std::move(registerPlan)), executor_(executor) {}

void AddTestPlanViewModel::setName(std::string name) {
    // An equal text stays silent, so a field that writes back on `changed` does not loop.
    if (name == name_) return;
    name_ = std::move(name);
    changed.emit();
}

void AddTestPlanViewModel::setPlanDescription(std::string description) {
    if (description == description_) return;
    description_ = std::move(description);
    changed.emit();
}

bool AddTestPlanViewModel::canSubmit() const { return !trimmedText(name_).empty() && !isSubmitting_; }

void AddTestPlanViewModel::submit() {
    if (!canSubmit()) return;
    isSubmitting_ = true;
    errorMessage_.reset();
    changed.emit();
    const auto name = trimmedText(name_);
    const auto description = trimmedText(description_);
    logger_.info("submit() — name=" + name);
    // The work holds copies, so edits made meanwhile do not reach it.
    backgroundCall(
        executor_, poster_, generations_, "register",
        [reg = register_, name, description](std::stop_token stop) { reg(name, description, stop); },
        [this] {
            saveSucceeded_ = true;
            isSubmitting_ = false;
            changed.emit();
        },
        [this](const WorkError& error) {
            logger_.error("submit() failed: " + error.text());
            errorMessage_ = error.text();
            isSubmitting_ = false;
            changed.emit();
        });
}

} // namespace kelvora::ui
