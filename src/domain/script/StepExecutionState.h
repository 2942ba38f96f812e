#pragma once

#include <string>

namespace kelvora {

// The state of one script step in a running script.
class StepExecutionState {
public:
    enum class Kind { pending, running, succeeded, failed, skipped, stopped };

    StepExecutionState() = default;
    static StepExecutionState pending() { return StepExecutionState(Kind::pending); }
    static StepExecutionState running() { return StepExecutionState(Kind::running); }
    static StepExecutionState succeeded() { return StepExecutionState(Kind::succeeded); }
    static StepExecutionState failed(std::string message) { return StepExecutionState(Kind::failed, std::move(message)); }
    static StepExecutionState skipped() { return StepExecutionState(Kind::skipped); }
    static StepExecutionState stopped() { return StepExecutionState(Kind::stopped); }

    Kind kind() const { return kind_; }
    // The failure message; empty for every other state.
    const std::string& message() const { return message_; }

    // Two failed states are equal when their messages are.
    friend bool operator==(const StepExecutionState&, const StepExecutionState&) = default;

private:
    explicit StepExecutionState(Kind kind, std::string message = {}) : kind_(kind), message_(std::move(message)) {}
    Kind kind_ = Kind::pending;
    std::string message_;
};

} // namespace kelvora
