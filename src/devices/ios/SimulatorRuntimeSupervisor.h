#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <unordered_map>

#include "devices/ios/SimulatorIdentity.h"
#include "devices/ios/SimulatorProbing.h"
#include "devices/ios/SimulatorStateOverriding.h"
#include "devices/ios/SimulatorStateReducing.h"
#include "domain/DeviceLifecycleEvent.h"
#include "domain/DeviceSupervisorProtocol.h"
#include "domain/DeviceRuntimeState.h"
#include "domain/Platform.h"
#include "support/Clock.h"
#include "support/OrderedDelivery.h"
#include "support/Signal.h"

namespace kelvora {

// The runtime state of every simulator the application works with. Polls the probe on a
// thread of its own (the next poll `pollInterval` after the previous one ended), reduces each
// observation with the state machine and publishes every change as a lifecycle event.
// Simulators enter tracking through track() or overrideState(); an override to stopping or
// starting holds polls off that simulator for 10 seconds; a simulator that stays stopped for
// 10 polls is forgotten.
//
// Thread-safe: the state sits behind one mutex, never held while probing or delivering
// events. Events reach subscribers in the order of the changes, on the thread that made the
// change; a slot must return quickly.
class SimulatorRuntimeSupervisor final : public DeviceSupervisorProtocol, public SimulatorStateOverriding {
public:
    static constexpr Duration manualOverrideGracePeriod = std::chrono::seconds(10);
    static constexpr int stoppedPruneCycles = 10;

    using States = std::map<SimulatorIdentity, DeviceRuntimeState>;  // in UDID order

    SimulatorRuntimeSupervisor(std::shared_ptr<SimulatorProbing> probe, Duration pollInterval,
                               Clock& clock = Clock::system(),
                               std::shared_ptr<const SimulatorStateReducing> stateMachine = nullptr);
    ~SimulatorRuntimeSupervisor();  // stops the polling thread
    SimulatorRuntimeSupervisor(const SimulatorRuntimeSupervisor&) = delete;
    SimulatorRuntimeSupervisor& operator=(const SimulatorRuntimeSupervisor&) = delete;

    Platform platform() const override { return Platform::iOS; }
    Duration pollInterval() const { return pollInterval_; }

    // Starts the polling thread unless it runs; the first poll happens at once.
    void startPolling();
    bool isPolling() const;
    // One poll: probe the tracked simulators, reduce, prune. Returns when the states are up
    // to date. A probe failure is logged and changes nothing. Never throws.
    void pollNow(std::stop_token stop = {});

    // Starts tracking with `initialState` unless tracked; no event, no override.
    void track(const SimulatorIdentity& identity, const DeviceRuntimeState& initialState = DeviceRuntimeState::unknown());
    // Sets the state by hand (tracking the simulator if needed) and announces the change.
    void overrideState(const DeviceRuntimeState& state, const SimulatorIdentity& identity) override;
    // Records `starting` unless tracked; no event, no override time.
    void markStartingIfUntracked(const SimulatorIdentity& identity) override;

    States states() const;
    // The state of the simulator with that UDID; unknown when it is not tracked (reading
    // does not start tracking).
    DeviceRuntimeState runtimeState(const std::string& deviceId) const override;

    // The events emitted after the call, until the connection ends.
    [[nodiscard]] Connection deviceLifecycleEvents(std::function<void(const DeviceLifecycleEvent&)> slot) override;

private:
    void queueTransition(const SimulatorIdentity& identity, const DeviceRuntimeState& from,
                         const DeviceRuntimeState& to);  // mutex held
    void deliverQueued();                                // mutex not held
    void pollingLoop(std::stop_token stop);

    std::shared_ptr<SimulatorProbing> probe_;
    std::shared_ptr<const SimulatorStateReducing> stateMachine_;
    Duration pollInterval_;
    Clock& clock_;

    mutable std::mutex mutex_;
    States states_;
    std::unordered_map<SimulatorIdentity, SteadyTime> manualOverrides_;
    std::unordered_map<SimulatorIdentity, int> stoppedCycleCounts_;
    OrderedDelivery<DeviceLifecycleEvent> pending_;
    bool pollingStarted_ = false;

    Signal<const DeviceLifecycleEvent&> deviceEvents_;

    std::jthread pollingThread_;  // last: stopped and joined before the members above go away
};

} // namespace kelvora
