/*
 * Keeps a map of simulator states that polls and manual overrides both change under one mutex. A
 * poll copies the tracked identities, probes them without the lock, then takes it again to reduce
 * the states and prune. Changes are queued as events while the lock is held, which fixes their
 * order, and delivered once it is released, so a subscriber may call back into the supervisor.
 */
#include "devices/ios/SimulatorRuntimeSupervisor.h"

#include <fmt/format.h>
#include <set>
#include <string>
#include <vector>

#include "devices/ios/SimulatorStateMachine.h"
#include "support/AppLogger.h"
#include "support/KelvoraError.h"

namespace kelvora {

namespace {

const AppLogger& simulatorRuntimeSupervisorLog() {
    static const AppLogger logger("SimRuntimeSupervisor");
    return logger;
}

// "3.0", "2.5": a decimal number with at least one fractional digit.
std::string pollSecondsText(Duration d) {
    auto text = fmt::format("{}", std::chrono::duration<double>(d).count());
    // A whole number formats without a point, so 3 s gives "3" and becomes "3.0"; 2.5 stays as it
    // is. The letters catch exponents, "inf" and "nan", which must not get a suffix.
    if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
    return text;
}

bool holdsOffPolls(const DeviceRuntimeState& s) {
    return s.kind() == DeviceRuntimeState::Kind::stopping || s.kind() == DeviceRuntimeState::Kind::starting;
}

} // namespace

// Does not start polling. The clock is held by reference and must outlive the supervisor. A custom
// state machine changes how states are reduced, but not the events, which come from the static
// SimulatorStateMachine::lifecycleEvent.
SimulatorRuntimeSupervisor::SimulatorRuntimeSupervisor(std::shared_ptr<SimulatorProbing> probe, Duration pollInterval,
                                                       Clock& clock,
                                                       std::shared_ptr<const SimulatorStateReducing> stateMachine)
    : probe_(std::move(probe)),
      stateMachine_(stateMachine ? std::move(stateMachine) : std::make_shared<SimulatorStateMachine>()),
      pollInterval_(pollInterval),
      clock_(clock) {}

SimulatorRuntimeSupervisor::~SimulatorRuntimeSupervisor() {
    if (pollingThread_.joinable()) {
        // The stop request also reaches a probe in progress through its token. The join waits for
        // the poll to end, so a slot running on the polling thread must not destroy the
        // supervisor: a thread cannot join itself.
        pollingThread_.request_stop();
        pollingThread_.join();
    }
}

void SimulatorRuntimeSupervisor::startPolling() {
    {
        std::lock_guard lock(mutex_);
        if (pollingStarted_) return;
        pollingStarted_ = true;
    }
    simulatorRuntimeSupervisorLog().info("SimulatorRuntimeSupervisor polling started (interval: " + pollSecondsText(pollInterval_) + "s)");
    // Only the call that set the flag gets here, so the thread is assigned once.
    pollingThread_ = std::jthread([this](std::stop_token stop) { pollingLoop(stop); });
}

bool SimulatorRuntimeSupervisor::isPolling() const {
    std::lock_guard lock(mutex_);
    return pollingStarted_;
}

void SimulatorRuntimeSupervisor::pollingLoop(std::stop_token stop) {
    runPollingLoop(clock_, pollInterval_, stop, [this](std::stop_token s) { pollNow(s); });
}

void SimulatorRuntimeSupervisor::pollNow(std::stop_token stop) {
    std::set<SimulatorIdentity> tracked;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [identity, state] : states_) tracked.insert(identity);
    }
    if (tracked.empty()) return;

    SimulatorProbing::Result snapshots;
    try {
        snapshots = probe_->probe(tracked, stop);
    } catch (const std::exception& e) {
        // A probe cut short by a stop is expected and not logged. Returning here also leaves the
        // stopped counts alone, so failed probes never bring a simulator closer to pruning.
        if (!stop.stop_requested()) simulatorRuntimeSupervisorLog().error("Probe failed: " + std::string(e.what()));
        return;
    }

    std::vector<std::string> skipped, pruned;
    {
        std::lock_guard lock(mutex_);
        // Read after the probe, so its running time counts towards the grace period. With an
        // override at 0 s, a poll reaching this point at 9 s skips the simulator and one at 10 s
        // updates it.
        const auto now = clock_.steadyNow();
        std::erase_if(manualOverrides_,
                      [now](const auto& entry) { return now - entry.second >= manualOverrideGracePeriod; });

        for (auto& [identity, current] : states_) {
            // Checked after the probe, so a stopping or starting override made while it ran is not
            // overwritten by the older observation.
            if (manualOverrides_.contains(identity)) {
                skipped.push_back(identity.udid);
                continue;
            }
            // A simulator that began to be tracked while the probe ran was not looked for:
            // its missing snapshot says nothing, so it waits for the next poll.
            if (!tracked.contains(identity)) continue;
            const auto it = snapshots.find(identity);
            std::optional<SimulatorSnapshot> snapshot;
            if (it != snapshots.end()) snapshot = it->second;
            auto next = stateMachine_->reduce(current, snapshot);
            if (next == current) continue;
            // `current` refers to the map entry, so the new state is stored here and the old one
            // is kept for the event.
            const auto previous = std::exchange(current, std::move(next));
            queueTransition(identity, previous, current);
        }

        std::vector<SimulatorIdentity> marked;
        for (const auto& [identity, state] : states_) {
            if (state.kind() == DeviceRuntimeState::Kind::stopped) {
                // Counting follows the reduction, so the poll that turns a state to stopped is
                // already cycle 1 and the tenth in a row marks it. Any other kind resets the
                // count.
                if (++stoppedCycleCounts_[identity] >= stoppedPruneCycles) marked.push_back(identity);
            } else {
                stoppedCycleCounts_.erase(identity);
            }
        }
        // Erased in a second pass, because erasing from states_ inside the loop above would
        // invalidate its iterator.
        for (const auto& identity : marked) {
            states_.erase(identity);
            stoppedCycleCounts_.erase(identity);
            manualOverrides_.erase(identity);
            pruned.push_back(identity.udid);
        }
    }

    for (const auto& udid : skipped) simulatorRuntimeSupervisorLog().debug("Skipping poll update for " + udid + " — manual override active");
    for (const auto& udid : pruned)
        simulatorRuntimeSupervisorLog().info("Pruned stale identity " + udid + " after " + std::to_string(stoppedPruneCycles) +
                   " stopped cycles");
    deliverQueued();
}

void SimulatorRuntimeSupervisor::track(const SimulatorIdentity& identity, const DeviceRuntimeState& initialState) {
    std::lock_guard lock(mutex_);
    states_.try_emplace(identity, initialState);
}

void SimulatorRuntimeSupervisor::overrideState(const DeviceRuntimeState& state, const SimulatorIdentity& identity) {
    {
        std::lock_guard lock(mutex_);
        const auto it = states_.find(identity);
        const auto previous = it == states_.end() ? DeviceRuntimeState::unknown() : it->second;
        states_.insert_or_assign(identity, state);
        // Runs even when the state is unchanged: repeating `stopping` 8 s after the first call
        // holds polls off until 18 s, though no second event is queued.
        if (holdsOffPolls(state)) manualOverrides_.insert_or_assign(identity, clock_.steadyNow());
        if (previous != state) queueTransition(identity, previous, state);
    }
    deliverQueued();
}

void SimulatorRuntimeSupervisor::markStartingIfUntracked(const SimulatorIdentity& identity) {
    std::lock_guard lock(mutex_);
    // With no hold, the next poll may already update this entry; SimulatorStateMachine keeps
    // `starting` while the listing still says "Shutdown".
    states_.try_emplace(identity, DeviceRuntimeState::starting());
}

SimulatorRuntimeSupervisor::States SimulatorRuntimeSupervisor::states() const {
    std::lock_guard lock(mutex_);
    return states_;
}

DeviceRuntimeState SimulatorRuntimeSupervisor::runtimeState(const std::string& deviceId) const {
    std::lock_guard lock(mutex_);
    const auto it = states_.find(SimulatorIdentity{deviceId});
    return it == states_.end() ? DeviceRuntimeState::unknown() : it->second;
}

Connection SimulatorRuntimeSupervisor::deviceLifecycleEvents(std::function<void(const DeviceLifecycleEvent&)> slot) {
    return deviceEvents_.connect(std::move(slot));
}

void SimulatorRuntimeSupervisor::queueTransition(const SimulatorIdentity& identity, const DeviceRuntimeState& from,
                                                 const DeviceRuntimeState& to) {
    // Some changes have no event, such as one to `starting`; they are stored silently.
    if (auto event = SimulatorStateMachine::lifecycleEvent(identity, from, to)) pending_.push(std::move(*event));
}

void SimulatorRuntimeSupervisor::deliverQueued() {
    pending_.drain([this](const DeviceLifecycleEvent& event) {
        simulatorRuntimeSupervisorLog().info("Event: " + event.description());
        try {
            deviceEvents_.emit(event);
        } catch (const std::exception& e) {
            simulatorRuntimeSupervisorLog().error("Event subscriber failed: " + std::string(e.what()));
        }
    });
}

} // namespace kelvora
