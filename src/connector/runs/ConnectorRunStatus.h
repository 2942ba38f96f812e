#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/Uuid.h"

namespace kelvora {

// One executed step of a connector run, as the run read methods report it.
struct ConnectorStepTrace {
    std::int64_t stepIndex = 0;
    std::string brickType;  // empty when unknown
    bool success = false;
    std::optional<std::int64_t> attempts;
    std::optional<std::string> resultMessage;
    bool stopped = false;
    bool skipped = false;
    std::optional<std::string> stoppedBy;
    bool deviceLost = false;

    friend bool operator==(const ConnectorStepTrace&, const ConnectorStepTrace&) = default;
};

// One snapshot of a connector run.
struct ConnectorRunStatus {
    enum class Phase { preparing, running, completed, cancelled, cancelling, failed, interrupted };

    Uuid runId;
    std::optional<Uuid> sessionId;
    Phase phase = Phase::preparing;
    std::optional<Uuid> scenarioId;
    std::optional<std::string> deviceId;
    std::optional<std::int64_t> currentStepIndex;
    std::optional<std::int64_t> totalSteps;
    std::optional<bool> passed;
    std::optional<std::string> reason;
    std::vector<ConnectorStepTrace> trace;
    std::optional<bool> deviceAlive;
    std::optional<bool> logcatFinal;

    // completed, cancelled, failed and interrupted.
    static bool isTerminal(Phase phase);

    friend bool operator==(const ConnectorRunStatus&, const ConnectorRunStatus&) = default;
};

// The phase's case name.
std::string_view toRaw(ConnectorRunStatus::Phase phase);
// The phase of a case name; none for any other text.
std::optional<ConnectorRunStatus::Phase> connectorRunPhaseFromRaw(std::string_view raw);

} // namespace kelvora
