#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "auth/AuthCoordinator.h"
#include "support/AppLogger.h"
#include "support/Signal.h"

namespace kelvora {

class SignOutMarker;
class SignOutUseCase;

// At most one sign-out at a time in the process, whichever screen confirmed it.
class SignOutRunGate {
public:
    static SignOutRunGate& shared();
    // False while another run holds the gate.
    bool tryEnter() { return !busy_.exchange(true); }
    void leave() { busy_ = false; }
    bool busy() const { return busy_; }

private:
    std::atomic<bool> busy_{false};
};

enum class SignOutOutcome {
    succeeded,
    // The stored session could not be deleted: the next start deletes it and restores nothing.
    failed,
};

// One screen's sign-out: the figures of its warning, then at most one run on a worker of its
// own: the use case, then the coordinator's sign-out, with every step told through `stepChanged`
// in order, and the outcome through `finished`, both on the worker. The view model hands them
// to the UI thread. Joins its worker when destroyed.
class SignOutRun {
public:
    struct Dependencies {
        SignOutUseCase& useCase;
        AuthCoordinator& authCoordinator;
        std::function<int()> unsyncedCountProvider;
        std::function<bool()> backendUnreachableProvider;
        // Still set after the run: the stored session could not be deleted.
        SignOutMarker* marker = nullptr;
        SignOutRunGate* gate = nullptr; // the shared gate when none
    };
    struct Figures {
        int unsyncedSessionCount = 0;
        bool backendUnreachable = false;
    };

    explicit SignOutRun(Dependencies deps, AppLogger logger = AppLogger("SignOutViewModel"));
    ~SignOutRun();
    SignOutRun(const SignOutRun&) = delete;
    SignOutRun& operator=(const SignOutRun&) = delete;

    // Fresh figures for the confirmation; also while a run goes on.
    Figures requestSignOut();
    // Starts the run and returns at once. False, starting nothing, when this object already
    // started one or another run holds the gate.
    bool confirmSignOut();
    // Blocks until the started run has ended (at once when none was started).
    void waitUntilFinished();

    bool isSigningOut() const { return signingOut_; }
    std::optional<SignOutCleanupStep> cleanupStep() const;
    std::optional<SignOutOutcome> outcome() const;

    Signal<const SignOutCleanupStep&>& stepChanged() { return state_->stepChanged; }
    Signal<const SignOutOutcome&>& finished() { return state_->finished; }

private:
    // Shared with the progress hook, which may outlive this object.
    struct State {
        mutable std::mutex mutex;
        std::optional<SignOutCleanupStep> step;
        std::optional<SignOutOutcome> outcome;
        Signal<const SignOutCleanupStep&> stepChanged;
        Signal<const SignOutOutcome&> finished;
        void setStep(SignOutCleanupStep next);
    };

    void perform();

    Dependencies deps_;
    AppLogger logger_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::atomic<bool> signingOut_{false};
    std::jthread worker_;
};

} // namespace kelvora
