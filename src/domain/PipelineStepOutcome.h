#pragma once

#include <string>

namespace kelvora {

// What became of one step of a device preparation pipeline (simulator or emulator).
class PipelineStepOutcome {
public:
    enum class Kind { skipped, failed, succeeded };

    static PipelineStepOutcome skipped(std::string reason) { return {Kind::skipped, std::move(reason)}; }
    static PipelineStepOutcome failed(std::string reason) { return {Kind::failed, std::move(reason)}; }
    static PipelineStepOutcome succeeded() { return {Kind::succeeded, {}}; }

    Kind kind() const { return kind_; }
    // Why the step was skipped or failed; empty for a success.
    const std::string& reason() const { return reason_; }

    friend bool operator==(const PipelineStepOutcome&, const PipelineStepOutcome&) = default;

private:
    PipelineStepOutcome(Kind kind, std::string reason) : kind_(kind), reason_(std::move(reason)) {}

    Kind kind_;
    std::string reason_;
};

} // namespace kelvora
