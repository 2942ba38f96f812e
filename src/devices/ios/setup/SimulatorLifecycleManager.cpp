#include "devices/ios/setup/SimulatorLifecycleManager.h"

#include <chrono>

#include "devices/ios/SimctlClient.h"
#include "support/AppLogger.h"
#include "support/KelvoraError.h"

namespace kelvora {

namespace {

const AppLogger& simLifecycleLog() {
    static const AppLogger logger("SimLifecycle");
    return logger;
}

constexpr Duration kSimctlActionTimeout = std::chrono::seconds(30);

// A command cut short by the manager going away counts as failed; its row update is dropped.
bool runOperation(const SimulatorLifecycleManager::Operation& operation, const std::string& udid,
                  std::stop_token stop) {
    if (!operation) return false;
    try {
        return operation(udid, stop);
    } catch (const CancellationError&) {
        return false;
    }
}

} // namespace

SimulatorLifecycleManager::Operations SimulatorLifecycleManager::simctlOperations() {
    return {
        [](const std::string& udid, std::stop_token stop) { return SimctlClient::boot(udid, kSimctlActionTimeout, stop); },
        [](const std::string& udid, std::stop_token stop) {
            return SimctlClient::shutdown(udid, kSimctlActionTimeout, stop);
        },
        [](const std::string& udid, std::stop_token stop) { return SimctlClient::erase(udid, kSimctlActionTimeout, stop); },
    };
}

SimulatorLifecycleManager::SimulatorLifecycleManager(SimulatorStateOverriding& supervisor, Operations operations,
                                                     std::shared_ptr<BackgroundTasks> tasks)
    : supervisor_(supervisor),
      operations_(std::move(operations)),
      tasks_(tasks ? std::move(tasks) : std::make_shared<ThreadBackgroundTasks>([](const std::string& what) {
          AppLogger("BackgroundTasks").error("Task failed: " + what);
      })) {}

SimulatorLifecycleManager::~SimulatorLifecycleManager() {
    {
        // A task finishing now finds no list to write.
        std::lock_guard lock(mutex_);
        provider_ = [] { return std::vector<SimulatorInfo>{}; };
        updater_ = [](const std::vector<SimulatorInfo>&) {};
    }
    tasks_.reset();
}

void SimulatorLifecycleManager::setSimulatorsProvider(SimulatorsProvider provider) {
    std::lock_guard lock(mutex_);
    provider_ = std::move(provider);
}

void SimulatorLifecycleManager::setSimulatorsUpdater(SimulatorsUpdater updater) {
    std::lock_guard lock(mutex_);
    updater_ = std::move(updater);
}

void SimulatorLifecycleManager::setRowState(const std::string& udid, const std::string& state) {
    std::lock_guard lock(mutex_);
    auto simulators = provider_();
    for (auto& simulator : simulators) {
        if (simulator.udid == udid) {
            simulator.state = state;
            updater_(simulators);
            return;
        }
    }
}

void SimulatorLifecycleManager::boot(SimulatorInfo simulator) {
    if (simulator.state == "Booted") {
        simLifecycleLog().warning("boot called for " + simulator.name + ", which is already booted");
        return;
    }
    if (!simulator.isAvailable) {
        simLifecycleLog().warning("boot called for " + simulator.name + ", which simctl reports as unavailable");
        return;
    }
    simLifecycleLog().info("Booting simulator " + simulator.name + " (" + simulator.udid + ")");
    setRowState(simulator.udid, "Booting");
    tasks_->post([this, udid = simulator.udid, name = simulator.name](std::stop_token stop) {
        supervisor_.markStartingIfUntracked(SimulatorIdentity{udid});
        const bool booted = runOperation(operations_.bootSimulator, udid, stop);
        if (stop.stop_requested()) return;
        if (booted) {
            setRowState(udid, "Booted");
        } else {
            setRowState(udid, "Shutdown");
            simLifecycleLog().error("Failed to boot " + name);
        }
    });
}

void SimulatorLifecycleManager::shutdown(SimulatorInfo simulator) {
    if (simulator.state != "Booted") {
        simLifecycleLog().warning("shutdown called for " + simulator.name + ", which is not booted");
        return;
    }
    simLifecycleLog().info("Shutting down simulator " + simulator.name + " (" + simulator.udid + ")");
    setRowState(simulator.udid, "Shutting Down");
    tasks_->post([this, udid = simulator.udid, name = simulator.name](std::stop_token stop) {
        supervisor_.overrideState(DeviceRuntimeState::stopping(udid), SimulatorIdentity{udid});
        const bool stopped = runOperation(operations_.shutdownSimulator, udid, stop);
        if (stop.stop_requested()) return;
        if (stopped) {
            setRowState(udid, "Shutdown");
        } else {
            setRowState(udid, "Booted");
            simLifecycleLog().error("Failed to shut down " + name);
        }
    });
}

void SimulatorLifecycleManager::erase(SimulatorInfo simulator) {
    if (simulator.state == "Booted") {
        simLifecycleLog().warning("erase called for " + simulator.name + " while it is booted — shut it down first");
        return;
    }
    simLifecycleLog().info("Erasing simulator " + simulator.name + " (" + simulator.udid + ")");
    tasks_->post([this, udid = simulator.udid, name = simulator.name](std::stop_token stop) {
        const bool erased = runOperation(operations_.eraseSimulator, udid, stop);
        if (!erased && !stop.stop_requested()) simLifecycleLog().error("Failed to erase " + name);
    });
}

} // namespace kelvora
