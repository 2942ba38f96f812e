/*
 * Runs one sign-out on a worker thread and publishes its steps and outcome. confirmSignOut claims
 * this object's flag, then the gate, and starts perform, which runs the use case and then the
 * coordinator's sign-out. Steps from both end up in the shared State, which stores a value under
 * its mutex and signals it afterwards.
 */
#include "signout/SignOutRun.h"

#include <exception>
#include <string>

#include "auth/SignOutMarker.h"
#include "signout/SignOutUseCase.h"

namespace kelvora {

SignOutRunGate& SignOutRunGate::shared() {
    static SignOutRunGate gate;
    return gate;
}

void SignOutRun::State::setStep(SignOutCleanupStep next) {
    {
        // The lock ends before the signal is emitted, since a listener that calls cleanupStep()
        // takes the same non-recursive mutex and would otherwise deadlock.
        std::lock_guard lock(mutex);
        step = next;
    }
    stepChanged.emit(next);
}

SignOutRun::SignOutRun(Dependencies deps, AppLogger logger) : deps_(std::move(deps)), logger_(std::move(logger)) {
    if (!deps_.gate) deps_.gate = &SignOutRunGate::shared();
}

// The worker uses this object's members, so destruction waits for it. For the same reason the
// object must not be destroyed from a listener running on the worker.
SignOutRun::~SignOutRun() { waitUntilFinished(); }

void SignOutRun::waitUntilFinished() {
    if (worker_.joinable()) worker_.join();
}

std::optional<SignOutCleanupStep> SignOutRun::cleanupStep() const {
    std::lock_guard lock(state_->mutex);
    return state_->step;
}

std::optional<SignOutOutcome> SignOutRun::outcome() const {
    std::lock_guard lock(state_->mutex);
    return state_->outcome;
}

SignOutRun::Figures SignOutRun::requestSignOut() {
    Figures figures;
    figures.unsyncedSessionCount = deps_.unsyncedCountProvider ? deps_.unsyncedCountProvider() : 0;
    figures.backendUnreachable = deps_.backendUnreachableProvider && deps_.backendUnreachableProvider();
    logger_.info("requestSignOut() — " + std::to_string(figures.unsyncedSessionCount) +
                 " unsynced session(s) at risk, backendUnreachable=" + (figures.backendUnreachable ? "true" : "false"));
    return figures;
}

bool SignOutRun::confirmSignOut() {
    // The flag is put back only when the gate refuses. After a run has started it stays true, so
    // this object can't start a second one.
    if (signingOut_.exchange(true)) return false;
    if (!deps_.gate->tryEnter()) {
        signingOut_ = false;
        logger_.info("confirmSignOut() — a sign-out is already running");
        return false;
    }
    // The hook holds the state weakly: if it is called after this object is gone, it does nothing.
    const std::weak_ptr<State> weak = state_;
    deps_.authCoordinator.setOnSignOutProgress([weak](SignOutCleanupStep step) {
        if (const auto state = weak.lock()) state->setStep(step);
    });
    worker_ = std::jthread([this] { perform(); });
    return true;
}

void SignOutRun::perform() {
    try {
        deps_.useCase.execute([this](SignOutCleanupStep step) { state_->setStep(step); });
        logger_.info("SignOutUseCase completed successfully");
    } catch (const std::exception& e) {
        logger_.error(std::string("SignOutUseCase failed: ") + e.what());
    }
    // Reached even when the use case threw, so the coordinator signs out in either case.
    deps_.authCoordinator.signOut();
    logger_.info("Sign-out complete, auth state transitioned to .signedOut");
    // The marker decides the outcome, not the exception caught above. Without a marker the run
    // counts as succeeded.
    const bool deleted = !deps_.marker || !deps_.marker->isSet();
    if (deleted) {
        state_->setStep(SignOutCleanupStep::done);
    } else {
        logger_.error("Sign-out could not delete the stored session; it will be deleted at the next start");
    }
    // The hook is removed while the gate is still held; later, this could erase the hook of the
    // next run.
    deps_.authCoordinator.setOnSignOutProgress(nullptr);
    const SignOutOutcome outcome = deleted ? SignOutOutcome::succeeded : SignOutOutcome::failed;
    {
        std::lock_guard lock(state_->mutex);
        state_->outcome = outcome;
    }
    // The outcome is stored and the gate free before listeners hear of the end, so they can read
    // outcome() or start a run from another object.
    deps_.gate->leave();
    state_->finished.emit(outcome);
}

} // namespace kelvora
