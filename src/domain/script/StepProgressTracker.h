#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "domain/script/StepExecutionState.h"
#include "support/Signal.h"

namespace kelvora {

// The per-run view of a running script: one state per step, the current step, a phase
// label and the steps' brick names. Thread-safe; observers are told after the change,
// outside the lock, on the thread that made it.
class StepProgressTracker {
public:
    std::vector<StepExecutionState> stepStates() const;
    std::optional<std::int64_t> currentStepIndex() const;
    std::optional<std::string> phaseLabel() const;
    std::vector<std::string> brickTypes() const;

    // Whole-value writes; a write that leaves the value equal notifies no one.
    void setStepStates(std::vector<StepExecutionState> states);
    void setCurrentStepIndex(std::optional<std::int64_t> index);
    void setPhaseLabel(std::optional<std::string> label);
    void setBrickTypes(std::vector<std::string> brickTypes);

    // Mark operations. An index outside the steps, or a state the guard refuses, changes
    // nothing. An accepted mark always notifies stepStates, even with an equal state.
    void markRunning(std::int64_t index, std::optional<std::string> label = std::nullopt);
    void markSucceeded(std::int64_t index);
    void markFailed(std::int64_t index, std::string message);
    void markSkipped(std::int64_t index);
    void markStopped(std::int64_t index);
    // Running steps go back to pending; then no step is current.
    void finishRemainingSteps();

    Signal<const std::vector<StepExecutionState>&> stepStatesChanged;
    Signal<const std::optional<std::int64_t>&> currentStepIndexChanged;
    Signal<const std::optional<std::string>&> phaseLabelChanged;
    Signal<const std::vector<std::string>&> brickTypesChanged;

private:
    using Kind = StepExecutionState::Kind;
    enum class After { keepIndex, thisStep, nextPending };
    enum class Label { keep, clear, set };

    // The common path of the mark operations.
    void mark(std::int64_t index, bool (*accepts)(Kind), StepExecutionState next, After after, Label label,
              std::optional<std::string> newLabel = std::nullopt);

    mutable std::mutex mutex_;
    std::vector<StepExecutionState> stepStates_;
    std::optional<std::int64_t> currentStepIndex_;
    std::optional<std::string> phaseLabel_;
    std::vector<std::string> brickTypes_;
};

} // namespace kelvora
