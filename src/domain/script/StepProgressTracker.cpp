#include "domain/script/StepProgressTracker.h"

#include <algorithm>

namespace kelvora {

namespace {

// Stores `value` and reports whether it changed.
template <class T>
bool store(T& field, T value) {
    if (field == value) return false;
    field = std::move(value);
    return true;
}

} // namespace

std::vector<StepExecutionState> StepProgressTracker::stepStates() const {
    std::lock_guard lock(mutex_);
    return stepStates_;
}

std::optional<std::int64_t> StepProgressTracker::currentStepIndex() const {
    std::lock_guard lock(mutex_);
    return currentStepIndex_;
}

std::optional<std::string> StepProgressTracker::phaseLabel() const {
    std::lock_guard lock(mutex_);
    return phaseLabel_;
}

std::vector<std::string> StepProgressTracker::brickTypes() const {
    std::lock_guard lock(mutex_);
    return brickTypes_;
}

void StepProgressTracker::setStepStates(std::vector<StepExecutionState> states) {
    std::unique_lock lock(mutex_);
    if (!store(stepStates_, std::move(states))) return;
    auto snapshot = stepStates_;
    lock.unlock();
    stepStatesChanged.emit(snapshot);
}

void StepProgressTracker::setCurrentStepIndex(std::optional<std::int64_t> index) {
    std::unique_lock lock(mutex_);
    if (!store(currentStepIndex_, index)) return;
    lock.unlock();
    currentStepIndexChanged.emit(index);
}

void StepProgressTracker::setPhaseLabel(std::optional<std::string> label) {
    std::unique_lock lock(mutex_);
    if (!store(phaseLabel_, label)) return;
    lock.unlock();
    phaseLabelChanged.emit(label);
}

void StepProgressTracker::setBrickTypes(std::vector<std::string> brickTypes) {
    std::unique_lock lock(mutex_);
    if (!store(brickTypes_, std::move(brickTypes))) return;
    auto snapshot = brickTypes_;
    lock.unlock();
    brickTypesChanged.emit(snapshot);
}

void StepProgressTracker::mark(std::int64_t index, bool (*accepts)(Kind), StepExecutionState next, After after,
                               Label label, std::optional<std::string> newLabel) {
    std::vector<StepExecutionState> states;
    std::optional<std::int64_t> nextIndex;
    {
        std::lock_guard lock(mutex_);
        const auto count = static_cast<std::int64_t>(stepStates_.size());
        if (index < 0 || index >= count) return;
        auto& state = stepStates_[static_cast<std::size_t>(index)];
        if (!accepts(state.kind())) return;
        state = std::move(next);
        states = stepStates_;
        nextIndex = currentStepIndex_;
        if (after == After::thisStep) {
            nextIndex = index;
        } else if (after == After::nextPending) {
            nextIndex.reset();
            for (std::int64_t i = index + 1; i < count; ++i) {
                if (stepStates_[static_cast<std::size_t>(i)].kind() == Kind::pending) {
                    nextIndex = i;
                    break;
                }
            }
        }
    }
    stepStatesChanged.emit(states);
    setCurrentStepIndex(nextIndex);
    if (label == Label::clear) setPhaseLabel(std::nullopt);
    else if (label == Label::set) setPhaseLabel(std::move(newLabel));
}

void StepProgressTracker::markRunning(std::int64_t index, std::optional<std::string> label) {
    mark(
        index, [](Kind k) { return k == Kind::pending || k == Kind::running; }, StepExecutionState::running(),
        After::thisStep, label ? Label::set : Label::keep, std::move(label));
}

void StepProgressTracker::markSucceeded(std::int64_t index) {
    mark(
        index, [](Kind k) { return k != Kind::succeeded && k != Kind::skipped; }, StepExecutionState::succeeded(),
        After::nextPending, Label::clear);
}

void StepProgressTracker::markFailed(std::int64_t index, std::string message) {
    mark(
        index, [](Kind k) { return k != Kind::succeeded; }, StepExecutionState::failed(std::move(message)),
        After::thisStep, Label::keep);
}

void StepProgressTracker::markSkipped(std::int64_t index) {
    mark(
        index, [](Kind k) { return k != Kind::succeeded; }, StepExecutionState::skipped(), After::nextPending,
        Label::clear);
}

void StepProgressTracker::markStopped(std::int64_t index) {
    mark(
        index,
        [](Kind k) { return k == Kind::pending || k == Kind::running || k == Kind::skipped || k == Kind::stopped; },
        StepExecutionState::stopped(), After::thisStep, Label::keep);
}

void StepProgressTracker::finishRemainingSteps() {
    for (;;) {
        std::vector<StepExecutionState> states;
        {
            std::lock_guard lock(mutex_);
            auto it = std::find_if(stepStates_.begin(), stepStates_.end(),
                                   [](const StepExecutionState& s) { return s.kind() == Kind::running; });
            if (it == stepStates_.end()) break;
            *it = StepExecutionState::pending();
            states = stepStates_;
        }
        stepStatesChanged.emit(states);
    }
    setCurrentStepIndex(std::nullopt);
}

} // namespace kelvora
