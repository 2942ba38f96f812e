#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QObject>

#include "signout/SignOutRun.h"
#include "support/AppLogger.h"
#include "support/Signal.h"
#include "ui/base/UiPoster.h"

namespace kelvora::ui {

// What a screen sees of a sign-out: the confirmation with its warning, then the progress of
// the one run it started, followed on the UI thread. Each holder has its own model; the model
// owns its run.
class SignOutViewModel {
public:
    // The run behind the model; `of` wraps the real one, tests script their own.
    struct Run {
        std::function<SignOutRun::Figures()> figures;
        std::function<bool()> confirm;
        Signal<const SignOutCleanupStep&>* stepChanged = nullptr;
        Signal<const SignOutOutcome&>* finished = nullptr;
        std::shared_ptr<void> owner = {};

        static Run of(std::unique_ptr<SignOutRun> run);
    };
    enum class RowState { finished, current, pending };
    struct Row {
        const char* title;
        SignOutCleanupStep step;
    };
    static const std::vector<Row>& rows();
    // A row's mark against the step last reported; none is before the first row.
    static RowState rowState(SignOutCleanupStep row, std::optional<SignOutCleanupStep> step);
    static std::string confirmationMessage(const SignOutRun::Figures& figures);
    static std::string confirmationButton(const SignOutRun::Figures& figures);
    static std::string failureText();

    explicit SignOutViewModel(Run run);
    ~SignOutViewModel();

    // Fresh figures and the confirmation, also while a run goes on.
    void requestSignOut();
    void dismissConfirmation();
    // Starts the one run; nothing when this model or another screen already started one.
    void confirmSignOut();

    bool showConfirmation() const { return showConfirmation_; }
    const SignOutRun::Figures& figures() const { return figures_; }
    bool isSigningOut() const { return signingOut_; }
    std::optional<SignOutCleanupStep> cleanupStep() const { return step_; }
    std::optional<SignOutOutcome> outcome() const { return outcome_; }

    Signal<> changed;

private:
    Run run_;
    AppLogger logger_{"SignOutViewModel"};
    QObject anchor_;
    UiPoster poster_{&anchor_};
    bool showConfirmation_ = false;
    SignOutRun::Figures figures_;
    bool signingOut_ = false;
    std::optional<SignOutCleanupStep> step_;
    std::optional<SignOutOutcome> outcome_;
    Connection stepConnection_;
    Connection finishedConnection_;
};

} // namespace kelvora::ui
