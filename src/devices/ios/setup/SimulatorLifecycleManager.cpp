/*
 * Carries out boot, shutdown and erase in two stages. On the caller's thread it checks the row
 * passed in and, for boot and shutdown, shows the transition and informs the supervisor. A
 * background task then runs the command and, for those two, writes the outcome to the row. Tasks
 * share only the Rows object with the manager, so they can outlive it.
 */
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

// A command cut short at exit counts as failed; its row update is dropped.
bool runOperation(const SimulatorLifecycleManager::Operation& operation, const std::string& udid,
                  std::stop_token stop) {
    // An unset operation counts as a failed command; calling an empty std::function would throw.
    if (!operation) return false;
    try {
        return operation(udid, stop);
    } catch (const CancellationError&) {
        return false;
    }
}

} // namespace

SimulatorLifecycleManager::Operations SimulatorLifecycleManager::simctlOperations() {
    // The order must match the fields of Operations: boot, shutdown, erase. All three have the
    // same type, so a swap would still compile.
    return {
        [](const std::string& udid, std::stop_token stop) { return SimctlClient::boot(udid, kSimctlActionTimeout, stop); },
        [](const std::string& udid, std::stop_token stop) {
            return SimctlClient::shutdown(udid, kSimctlActionTimeout, stop);
        },
        [](const std::string& udid, std::stop_token stop) { return SimctlClient::erase(udid, kSimctlActionTimeout, stop); },
    };
}

namespace {

// Commands of managers already gone still run here until they end; stopped at exit.
std::shared_ptr<BackgroundTasks> sharedLifecycleTasks() {
    static const auto tasks = std::make_shared<ThreadBackgroundTasks>(
        [](const std::string& what) { AppLogger("BackgroundTasks").error("Task failed: " + what); });
    return tasks;
}

} // namespace

// The supervisor is held by reference and must outlive the manager. It is called only on the
// thread that calls boot or shutdown, never from a task.
SimulatorLifecycleManager::SimulatorLifecycleManager(SimulatorStateOverriding& supervisor, Operations operations,
                                                     std::shared_ptr<BackgroundTasks> tasks)
    : supervisor_(supervisor), operations_(std::move(operations)),
      tasks_(tasks ? std::move(tasks) : sharedLifecycleTasks()) {}

SimulatorLifecycleManager::~SimulatorLifecycleManager() {
    // A command finishing after this finds no list to write.
    std::lock_guard lock(rows_->mutex);
    // Replaced by functions that do nothing, not by empty ones, because setState calls both
    // unchecked. Taking the lock waits for an update in progress, so the owner's functions are not
    // called after the destructor.
    rows_->provider = [] { return std::vector<SimulatorInfo>{}; };
    rows_->updater = [](const std::vector<SimulatorInfo>&) {};
}

void SimulatorLifecycleManager::setSimulatorsProvider(SimulatorsProvider provider) {
    std::lock_guard lock(rows_->mutex);
    // Must not be empty, since setState calls it unchecked. Commands already running use the new
    // function too, as they share `rows_`.
    rows_->provider = std::move(provider);
}

void SimulatorLifecycleManager::setSimulatorsUpdater(SimulatorsUpdater updater) {
    std::lock_guard lock(rows_->mutex);
    rows_->updater = std::move(updater);
}

void SimulatorLifecycleManager::Rows::setState(const std::string& udid, const std::string& state) {
    std::lock_guard lock(mutex);
    // Reads the list afresh and keeps the lock until it is written back. Otherwise two commands
    // ending together could both read the old list, and the second write would undo the first.
    auto simulators = provider();
    for (auto& simulator : simulators) {
        if (simulator.udid == udid) {
            simulator.state = state;
            updater(simulators);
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
    rows_->setState(simulator.udid, "Booting");
    // The supervisor is told before the command, here, so that no command reaches it late.
    supervisor_.markStartingIfUntracked(SimulatorIdentity{simulator.udid});
    // Captures copies and the shared rows, not `this`, because the manager may be gone when the
    // command ends.
    tasks_->post([rows = rows_, operation = operations_.bootSimulator, udid = simulator.udid,
                  name = simulator.name](std::stop_token stop) {
        const bool booted = runOperation(operation, udid, stop);
        // After a stop request the row is left alone, even if the command succeeded.
        if (stop.stop_requested()) return;
        if (booted) {
            rows->setState(udid, "Booted");
        } else {
            // Back to bootable: a failed boot takes the row from "Booting" to "Shutdown", a
            // successful one to "Booted".
            rows->setState(udid, "Shutdown");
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
    rows_->setState(simulator.udid, "Shutting Down");
    // Unlike boot, this replaces the state of a tracked simulator too. It comes before the post,
    // so the supervisor already holds polls off when the command starts.
    supervisor_.overrideState(DeviceRuntimeState::stopping(simulator.udid), SimulatorIdentity{simulator.udid});
    tasks_->post([rows = rows_, operation = operations_.shutdownSimulator, udid = simulator.udid,
                  name = simulator.name](std::stop_token stop) {
        const bool stopped = runOperation(operation, udid, stop);
        if (stop.stop_requested()) return;
        if (stopped) {
            rows->setState(udid, "Shutdown");
        } else {
            // The check above let only a booted row through, so a failure restores that state.
            rows->setState(udid, "Booted");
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
    // Erasing changes neither the row nor the supervisor's state, so the task does not capture the
    // rows and a failure is only logged.
    tasks_->post([operation = operations_.eraseSimulator, udid = simulator.udid, name = simulator.name](
                     std::stop_token stop) {
        const bool erased = runOperation(operation, udid, stop);
        if (!erased && !stop.stop_requested()) simLifecycleLog().error("Failed to erase " + name);
    });
}

} // namespace kelvora
