#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <unordered_map>
#include <variant>

#include "devices/android/emulator/EmulatorProbing.h"
#include "devices/android/emulator/EmulatorRuntimeModel.h"
#include "devices/android/emulator/EmulatorStateMachine.h"
#include "domain/DeviceLifecycleEvent.h"
#include "domain/DeviceSupervisorProtocol.h"
#include "domain/DeviceRuntimeState.h"
#include "domain/Platform.h"
#include "support/Clock.h"
#include "support/OrderedDelivery.h"
#include "support/Signal.h"

namespace kelvora {

// The single authority on what each Android emulator is doing. Polls the probe on a thread
// of its own (the next poll `pollInterval` after the previous one ended), keeps one state per
// AVD, and publishes every change as an emulator event and as a device event. Stops and
// launches set states by hand; a stop or launch override holds polls off that AVD for
// 10 seconds. An AVD that stays stopped for 10 polls is forgotten.
//
// Thread-safe: the state sits behind one mutex, never held while probing or delivering
// events. Events reach subscribers in the order of the changes, on the thread that made the
// change; a slot must return quickly.
class AvdRuntimeSupervisor final : public DeviceSupervisorProtocol {
public:
    static constexpr Duration manualOverrideGracePeriod = std::chrono::seconds(10);
    static constexpr int stoppedPruneCycles = 10;

    using States = std::unordered_map<EmulatorIdentity, EmulatorRuntimeState>;

    AvdRuntimeSupervisor(std::shared_ptr<EmulatorProbing> probe, Duration pollInterval, Clock& clock = Clock::system(),
                         std::shared_ptr<const EmulatorStateReducing> stateMachine = nullptr);
    ~AvdRuntimeSupervisor();  // stops the polling thread
    AvdRuntimeSupervisor(const AvdRuntimeSupervisor&) = delete;
    AvdRuntimeSupervisor& operator=(const AvdRuntimeSupervisor&) = delete;

    Platform platform() const override { return Platform::android; }
    Duration pollInterval() const { return pollInterval_; }

    // Starts the polling thread unless it runs; the first poll happens at once.
    void startPolling();
    bool isPolling() const;
    // One poll: probe, reconcile, prune. A probe failure is logged and changes nothing.
    void pollNow(std::stop_token stop = {});

    void overrideState(const EmulatorRuntimeState& state, const EmulatorIdentity& identity);
    void markStartingIfUntracked(const EmulatorIdentity& identity);
    void markUnknownIfUntracked(const EmulatorIdentity& identity);

    States states() const;
    EmulatorRuntimeState runtimeState(const EmulatorIdentity& identity) const;  // unknown when untracked
    DeviceRuntimeState runtimeState(const std::string& deviceId) const override;          // deviceId: the AVD name

    // Subscriptions receive the events emitted after the call, until the connection ends.
    [[nodiscard]] Connection lifecycleEvents(std::function<void(const EmulatorLifecycleEvent&)> slot);
    [[nodiscard]] Connection deviceLifecycleEvents(std::function<void(const DeviceLifecycleEvent&)> slot) override;

private:
    void queueTransition(const EmulatorIdentity& identity, const EmulatorRuntimeState& from,
                         const EmulatorRuntimeState& to);  // mutex held
    void queue(EmulatorLifecycleEvent event);               // mutex held
    void deliverQueued();                                   // mutex not held
    void pollingLoop(std::stop_token stop);

    std::shared_ptr<EmulatorProbing> probe_;
    std::shared_ptr<const EmulatorStateReducing> stateMachine_;
    Duration pollInterval_;
    Clock& clock_;

    mutable std::mutex mutex_;
    States states_;
    std::unordered_map<EmulatorIdentity, SteadyTime> manualOverrides_;
    std::unordered_map<EmulatorIdentity, int> stoppedCycleCounts_;
    OrderedDelivery<EmulatorLifecycleEvent> pending_;
    bool pollingStarted_ = false;

    Signal<const EmulatorLifecycleEvent&> events_;
    Signal<const DeviceLifecycleEvent&> deviceEvents_;

    std::jthread pollingThread_;  // last: stopped and joined before the members above go away
};

} // namespace kelvora
