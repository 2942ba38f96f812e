#include "devices/android/emulator/AvdRuntimeSupervisor.h"

#include <fmt/format.h>
#include <map>
#include <vector>

#include "devices/android/emulator/EmulatorDeviceMapping.h"
#include "support/AppLogger.h"
#include "support/KelvoraError.h"

namespace kelvora {

namespace {

const AppLogger& avdRuntimeSupervisorLog() {
    static const AppLogger logger("AvdRuntimeSupervisor");
    return logger;
}

// "3.0", "2.5": a decimal number with at least one fractional digit.
std::string secondsText(Duration d) {
    auto text = fmt::format("{}", std::chrono::duration<double>(d).count());
    if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
    return text;
}

bool holdsOffPolls(const EmulatorRuntimeState& s) {
    return s.kind() == EmulatorRuntimeState::Kind::stopping || s.kind() == EmulatorRuntimeState::Kind::starting;
}

} // namespace

AvdRuntimeSupervisor::AvdRuntimeSupervisor(std::shared_ptr<EmulatorProbing> probe, Duration pollInterval,
                                           Clock& clock, std::shared_ptr<const EmulatorStateReducing> stateMachine)
    : probe_(std::move(probe)),
      stateMachine_(stateMachine ? std::move(stateMachine) : std::make_shared<EmulatorStateMachine>()),
      pollInterval_(pollInterval),
      clock_(clock) {}

AvdRuntimeSupervisor::~AvdRuntimeSupervisor() {
    if (pollingThread_.joinable()) {
        pollingThread_.request_stop();
        pollingThread_.join();
    }
}

void AvdRuntimeSupervisor::startPolling() {
    {
        std::lock_guard lock(mutex_);
        if (pollingStarted_) return;
        pollingStarted_ = true;
    }
    avdRuntimeSupervisorLog().info("AvdRuntimeSupervisor polling started (interval: " + secondsText(pollInterval_) + "s)");
    pollingThread_ = std::jthread([this](std::stop_token stop) { pollingLoop(stop); });
}

bool AvdRuntimeSupervisor::isPolling() const {
    std::lock_guard lock(mutex_);
    return pollingStarted_;
}

void AvdRuntimeSupervisor::pollingLoop(std::stop_token stop) {
    runPollingLoop(clock_, pollInterval_, stop, [this](std::stop_token s) {
        // Probe failures are logged by pollNow itself; anything else must not end the loop.
        try {
            pollNow(s);
        } catch (const std::exception& e) {
            avdRuntimeSupervisorLog().error("Poll failed: " + std::string(e.what()));
        }
    });
}

void AvdRuntimeSupervisor::pollNow(std::stop_token stop) {
    std::vector<EmulatorSnapshot> snapshots;
    try {
        snapshots = probe_->collectSnapshots(stop);
    } catch (const std::exception& e) {
        avdRuntimeSupervisorLog().error("Probe failed: " + std::string(e.what()));
        return;
    }

    std::map<std::string, EmulatorSnapshot> byName;
    for (auto& s : snapshots)
        if (s.avdName) byName.insert_or_assign(*s.avdName, s);

    std::vector<std::string> skipped, pruned;
    {
        std::lock_guard lock(mutex_);
        const auto now = clock_.steadyNow();
        std::erase_if(manualOverrides_, [now](const auto& entry) { return now - entry.second >= manualOverrideGracePeriod; });

        for (auto& [identity, current] : states_) {
            const auto it = byName.find(identity.avdName);
            if (manualOverrides_.contains(identity)) {
                skipped.push_back(identity.avdName);
                if (it != byName.end()) byName.erase(it);
                continue;
            }
            std::optional<EmulatorSnapshot> snapshot;
            if (it != byName.end()) snapshot = it->second;
            auto next = stateMachine_->reduce(current, snapshot);
            if (next != current) {
                const auto previous = current;
                current = next;
                queueTransition(identity, previous, next);
            }
            if (it != byName.end()) byName.erase(it);
        }

        for (const auto& [name, snapshot] : byName) {
            EmulatorIdentity identity{name};
            if (snapshot.isOffline || !snapshot.isBootCompleted) {
                states_.insert_or_assign(identity, EmulatorRuntimeState::visibleInAdb(snapshot.serial));
                queue(EmulatorLifecycleEvent::appeared(identity, snapshot.serial));
            } else {
                states_.insert_or_assign(identity, EmulatorRuntimeState::running(snapshot.serial));
                queue(EmulatorLifecycleEvent::running(identity, snapshot.serial));
            }
        }

        std::vector<EmulatorIdentity> marked;
        for (const auto& [identity, state] : states_) {
            if (state.kind() == EmulatorRuntimeState::Kind::stopped) {
                if (++stoppedCycleCounts_[identity] >= stoppedPruneCycles) marked.push_back(identity);
            } else {
                stoppedCycleCounts_.erase(identity);
            }
        }
        for (const auto& identity : marked) {
            states_.erase(identity);
            stoppedCycleCounts_.erase(identity);
            manualOverrides_.erase(identity);
            pruned.push_back(identity.avdName);
        }
    }

    for (const auto& name : skipped) avdRuntimeSupervisorLog().debug("Skipping poll update for " + name + " -- manual override active");
    for (const auto& name : pruned)
        avdRuntimeSupervisorLog().info("Pruned stale identity " + name + " after " + std::to_string(stoppedPruneCycles) + " stopped cycles");
    deliverQueued();
}

void AvdRuntimeSupervisor::overrideState(const EmulatorRuntimeState& state, const EmulatorIdentity& identity) {
    {
        std::lock_guard lock(mutex_);
        const auto it = states_.find(identity);
        const auto old = it == states_.end() ? EmulatorRuntimeState::unknown() : it->second;
        states_.insert_or_assign(identity, state);
        if (holdsOffPolls(state)) manualOverrides_.insert_or_assign(identity, clock_.steadyNow());
        if (old != state) queueTransition(identity, old, state);
    }
    deliverQueued();
}

void AvdRuntimeSupervisor::markStartingIfUntracked(const EmulatorIdentity& identity) {
    std::lock_guard lock(mutex_);
    states_.try_emplace(identity, EmulatorRuntimeState::starting());
}

void AvdRuntimeSupervisor::markUnknownIfUntracked(const EmulatorIdentity& identity) {
    std::lock_guard lock(mutex_);
    states_.try_emplace(identity, EmulatorRuntimeState::unknown());
}

AvdRuntimeSupervisor::States AvdRuntimeSupervisor::states() const {
    std::lock_guard lock(mutex_);
    return states_;
}

EmulatorRuntimeState AvdRuntimeSupervisor::runtimeState(const EmulatorIdentity& identity) const {
    std::lock_guard lock(mutex_);
    const auto it = states_.find(identity);
    return it == states_.end() ? EmulatorRuntimeState::unknown() : it->second;
}

DeviceRuntimeState AvdRuntimeSupervisor::runtimeState(const std::string& deviceId) const {
    return toDeviceRuntimeState(runtimeState(EmulatorIdentity{deviceId}));
}

Connection AvdRuntimeSupervisor::lifecycleEvents(std::function<void(const EmulatorLifecycleEvent&)> slot) {
    return events_.connect(std::move(slot));
}

Connection AvdRuntimeSupervisor::deviceLifecycleEvents(std::function<void(const DeviceLifecycleEvent&)> slot) {
    return deviceEvents_.connect(std::move(slot));
}

void AvdRuntimeSupervisor::queueTransition(const EmulatorIdentity& identity, const EmulatorRuntimeState& from,
                                           const EmulatorRuntimeState& to) {
    if (auto event = transitionEvent(identity, from, to)) queue(std::move(*event));
}

void AvdRuntimeSupervisor::queue(EmulatorLifecycleEvent event) { pending_.push(std::move(event)); }

void AvdRuntimeSupervisor::deliverQueued() {
    pending_.drain([this](const EmulatorLifecycleEvent& event) {
        avdRuntimeSupervisorLog().info("Event: " + event.toString());
        try {
            events_.emit(event);
            deviceEvents_.emit(toDeviceLifecycleEvent(event));
        } catch (const std::exception& e) {
            avdRuntimeSupervisorLog().error("Event subscriber failed: " + std::string(e.what()));
        }
    });
}

} // namespace kelvora
