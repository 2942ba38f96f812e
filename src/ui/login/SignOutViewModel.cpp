/*
 * Holds a sign-out's state for the screens: the figures, whether the confirmation is wanted, the
 * last step and the outcome. A screen calls requestSignOut() first, then confirmSignOut() or
 * dismissConfirmation(); the run's own reports arrive later through poster_. State is stored
 * before changed is emitted, since listeners read it back through the getters.
 */
#include "ui/login/SignOutViewModel.h"

#include "ui/base/Texts.h"

namespace kelvora::ui {

// Needs a non-null run. The lambdas and signal pointers refer to it without owning it; owner keeps
// it alive for as long as a copy of this Run exists.
SignOutViewModel::Run SignOutViewModel::Run::of(std::unique_ptr<SignOutRun> run) {
    Run r;
    // Taken before the move below, which leaves the unique_ptr empty.
    SignOutRun* raw = run.get();
    r.figures = [raw] { return raw->requestSignOut(); };
    r.confirm = [raw] { return raw->confirmSignOut(); };
    r.stepChanged = &raw->stepChanged();
    r.finished = &raw->finished();
    r.owner = std::shared_ptr<SignOutRun>(std::move(run));
    return r;
}

const std::vector<SignOutViewModel::Row>& SignOutViewModel::rows() {
    // The order must follow the enum's values, because rowState() compares those and not positions
    // in this list.
    static const std::vector<Row> all = {
        {"Stopping runs…", SignOutCleanupStep::stoppingRuns},
        {"Clearing database…", SignOutCleanupStep::database},
        {"Clearing run files…", SignOutCleanupStep::files},
        {"Clearing cache…", SignOutCleanupStep::cache},
        {"Shutting down devices…", SignOutCleanupStep::shuttingDownDevices},
    };
    return all;
}

SignOutViewModel::RowState SignOutViewModel::rowState(SignOutCleanupStep row, std::optional<SignOutCleanupStep> step) {
    // No step counts as -1. With a reported value of 2, a row of value 1 is finished, 2 is current
    // and 3 is pending.
    const int at = step ? static_cast<int>(*step) : -1;
    const int position = static_cast<int>(row);
    if (position < at) return RowState::finished;
    return position == at ? RowState::current : RowState::pending;
}

// What goes and what stays, as the sign-out does it: the wipe covers this machine only.
std::string SignOutViewModel::confirmationMessage(const SignOutRun::Figures& f) {
    const std::vector<RunTextArg> count{static_cast<long long>(f.unsyncedSessionCount)};
    const QString scope =
        localized("signOut.confirm.scope", "SetupStrings");
    // Tested before the count, so an unreachable server gets its warning even with 0 unsynced
    // sessions.
    if (f.backendUnreachable)
        return (localized("Server is unreachable right now. If you sign out, you will NOT be able to sign back in until "
                          "it recovers, and %lld unsynced session(s) will be lost.",
                          count) +
                "\n\n" + scope)
            .toStdString();
    if (f.unsyncedSessionCount < 1)
        return (localized("Signing out stops all running test sessions.") + "\n\n" + scope).toStdString();
    return (localized("Unsynced sessions: %lld. Signing out deletes them for good: they were never uploaded. Sync them "
                      "first to keep them.",
                      count) +
            "\n\n" + scope)
        .toStdString();
}

std::string SignOutViewModel::confirmationButton(const SignOutRun::Figures& f) {
    // The plain label is left for 0 unsynced sessions and a reachable server, the same case in
    // which the message carries no warning.
    return (f.unsyncedSessionCount >= 1 || f.backendUnreachable ? localized("Sign out anyway") : localized("Sign Out"))
        .toStdString();
}

std::string SignOutViewModel::failureText() {
    return localized("Could not remove the stored sign-in: %@",
                     std::vector<RunTextArg>{localized("it will be removed at the next start.").toStdString()})
        .toStdString();
}

SignOutViewModel::SignOutViewModel(Run run) : run_(std::move(run)) {
    // Either signal may be null, in which case its reports are simply not followed.
    if (run_.stepChanged)
        stepConnection_ = poster_.relay(*run_.stepChanged, [this](const SignOutCleanupStep& step) {
            step_ = step;
            changed.emit();
        });
    if (run_.finished)
        finishedConnection_ = poster_.relay(*run_.finished, [this](const SignOutOutcome& outcome) {
            outcome_ = outcome;
            // Success moves the step to done even if the run did not report it; a failure keeps
            // the last step, so the rows show how far it got.
            if (outcome == SignOutOutcome::succeeded) step_ = SignOutCleanupStep::done;
            changed.emit();
        });
}

SignOutViewModel::~SignOutViewModel() {
    // The handlers write into this model, so they are cut before its members go.
    stepConnection_.disconnect();
    finishedConnection_.disconnect();
}

void SignOutViewModel::requestSignOut() {
    if (run_.figures) figures_ = run_.figures();
    logger_.info("requestSignOut() — " + std::to_string(figures_.unsyncedSessionCount) +
                 " unsynced session(s) at risk, backendUnreachable=" + (figures_.backendUnreachable ? "true" : "false"));
    showConfirmation_ = true;
    changed.emit();
}

void SignOutViewModel::dismissConfirmation() {
    if (!showConfirmation_) return;
    showConfirmation_ = false;
    changed.emit();
}

void SignOutViewModel::confirmSignOut() {
    showConfirmation_ = false;
    // signingOut_ is checked first, so a started run is not confirmed twice. A refusal leaves it
    // false, and the change is still emitted because the confirmation flag went down.
    if (!signingOut_ && run_.confirm && run_.confirm()) signingOut_ = true;
    changed.emit();
}

} // namespace kelvora::ui
