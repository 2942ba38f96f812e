#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "control/PreparationSlot.h"
#include "devices/android/avd/AvdInfo.h"
#include "domain/script/BrickTraceEntry.h"
#include "support/Uuid.h"

namespace kelvora {

// What the session handler coordinator, the stale-session reconciliation and the device
// reactions use of a preparation service. Launches return at once; the preparation runs on the
// service's own thread. The callbacks are set once, before the first launch.
class PreparationServiceProtocol {
public:
    using SessionsChanged = std::function<void()>;
    using ScheduleFinalization = std::function<void(const Uuid& sessionId)>;
    using SessionCompleted = std::function<void(const Uuid& sessionId, const std::vector<BrickTraceEntry>& trace)>;

    virtual ~PreparationServiceProtocol() = default;

    // The session the service works for and whether its device is still being prepared.
    virtual PreparationSlot slot() const = 0;
    // True while a preparation task runs.
    virtual bool hasPreparationTask() const = 0;
    // Cancels the running preparation task, whatever session it serves, and forgets it.
    virtual void cancelPreparationTask() = 0;
    // Cancels the running preparation only when the slot holds that session.
    virtual void cancelPreparation(const Uuid& sessionId) = 0;

    virtual void setOnSessionsChanged(SessionsChanged callback) = 0;
    virtual void setOnScheduleFinalization(ScheduleFinalization callback) = 0;
    virtual void setOnSessionCompleted(SessionCompleted callback) = 0;
};

class SimPreparationServiceProtocol : public PreparationServiceProtocol {
public:
    // Skips a session without a simulator.
    virtual void launchSimulatorPreparation(const Uuid& sessionId, const std::optional<std::string>& simulatorUdid,
                                            const std::optional<std::string>& simulatorName, bool eraseBeforeRun) = 0;
};

class AvdPreparationServiceProtocol : public PreparationServiceProtocol {
public:
    using AvailableAvdsProvider = std::function<std::vector<AvdInfo>()>;

    // Skips a session without an AVD name.
    virtual void launchAvdPreparation(const Uuid& sessionId, const std::optional<std::string>& avdName, bool wipeData,
                                      const std::optional<std::string>& avdPath) = 0;
    virtual void setAvailableAvdsProvider(AvailableAvdsProvider provider) = 0;
};

} // namespace kelvora
