#pragma once

#include <optional>
#include <stop_token>
#include <string>

#include "connector/runs/ConnectorRunStatus.h"
#include "support/Uuid.h"

namespace kelvora {

// The connector's way into the run queue: starts one-case runs, reports on them and steers
// them. Shared by the run methods; every operation is safe from several workers at once.
class ConnectorRunLauncher {
public:
    virtual ~ConnectorRunLauncher() = default;

    // Queues a run of the scenario with the build file on the device and returns the run id.
    // Throws RPCErrorBody for a refusal, the store's error when a read fails. May block while
    // the devices are listed.
    virtual Uuid start(const Uuid& scenarioId, const std::string& deviceId, const Uuid& fileId,
                       std::stop_token stop = {}) = 0;
    // The run's current status; none when no such run (or session) is known. Never blocks for long.
    virtual std::optional<ConnectorRunStatus> status(const Uuid& runId) = 0;
    virtual bool cancel(const Uuid& runId) = 0;
    virtual bool pause(const Uuid& runId) = 0;
    virtual bool resume(const Uuid& runId) = 0;
};

// The stand-by launcher: refuses every request.
class UnavailableRunLauncher final : public ConnectorRunLauncher {
public:
    Uuid start(const Uuid& scenarioId, const std::string& deviceId, const Uuid& fileId,
               std::stop_token stop = {}) override;
    std::optional<ConnectorRunStatus> status(const Uuid&) override { return std::nullopt; }
    bool cancel(const Uuid&) override { return false; }
    bool pause(const Uuid&) override { return false; }
    bool resume(const Uuid&) override { return false; }
};

} // namespace kelvora
