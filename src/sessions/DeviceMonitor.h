#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "support/Clock.h"
#include "support/Signal.h"
#include "support/Uuid.h"

namespace kelvora {

class AvdRuntimeSupervisor;
class DeviceLifecycleEvent;
class DeviceLivenessRegistry;
class DeviceSupervisorProtocol;
class Scheduler;
class SerialWorkQueue;
class SessionControlRegistry;
class TestSessionRepositoryProtocol;

// Ends the running sessions whose device has gone. Listens to device supervisors; their
// events (delivered on the polling threads) are only queued here and handled one at a time on
// the lifecycle queue, together with the loss checks and, through `onTerminateSession`, the
// terminations themselves, so that two monitors hearing the same device end a session once.
//
// A terminal event (stopped, failed) ends the running sessions on the device at once; a lost
// device is checked again after 4 s (30 s while one of them is still preparing it) and ends
// them only when no supervisor reports it present. A session that is still preparing its
// device survives ten terminal events and is ended, with its preparation cancelled, at the
// eleventh. A session whose script cycles its own emulator is never ended here.
//
// Create, wire the callbacks, then start(). Destroy before the queue and the scheduler.
class DeviceMonitor {
public:
    static constexpr int preparingGracePolls = 10;
    static constexpr Duration lossConfirmationDelay = std::chrono::seconds(4);
    static constexpr Duration preparingLossGrace = std::chrono::seconds(30);

    struct Dependencies {
        TestSessionRepositoryProtocol& repository;
        SerialWorkQueue& queue;
        Scheduler& scheduler;  // the loss checks' delays
        SessionControlRegistry& bridges;
    };
    using PreparingSessionIdProvider = std::function<std::optional<Uuid>()>;
    using SessionCallback = std::function<void(const Uuid&)>;

    // Follows every supervisor (the AVD supervisor first, then the simulator supervisor) and
    // records each event in `liveness`.
    DeviceMonitor(Dependencies deps, std::vector<std::shared_ptr<DeviceSupervisorProtocol>> supervisors,
                  DeviceLivenessRegistry& liveness);
    virtual ~DeviceMonitor();
    DeviceMonitor(const DeviceMonitor&) = delete;
    DeviceMonitor& operator=(const DeviceMonitor&) = delete;

    // Set before start(); called on the lifecycle queue.
    void setPreparingSessionIdProvider(PreparingSessionIdProvider provider);
    void setOnTerminateSession(SessionCallback callback);
    void setOnCancelPreparation(SessionCallback callback);

    // Subscribes to the supervisors; a second call does nothing.
    void start();
    bool isStarted() const;

    struct Core;

protected:
    using Subscribe = std::function<std::vector<Connection>(const std::weak_ptr<Core>&)>;
    DeviceMonitor(std::shared_ptr<Core> core, Subscribe subscribe);

private:
    std::shared_ptr<Core> core_;
    Subscribe subscribe_;
    mutable std::mutex mutex_;
    std::vector<Connection> connections_;
    bool started_ = false;
};

// The emulator-only twin: follows the AVD supervisor's own emulator events, with the same
// rules, and counts an emulator that adb merely lists again as back. Does not record liveness.
class SessionAvdMonitor final : public DeviceMonitor {
public:
    SessionAvdMonitor(Dependencies deps, std::shared_ptr<AvdRuntimeSupervisor> supervisor);
};

} // namespace kelvora
