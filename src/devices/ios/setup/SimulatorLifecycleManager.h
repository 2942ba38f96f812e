#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <vector>

#include "devices/ios/SimulatorInfo.h"
#include "devices/ios/SimulatorStateOverriding.h"
#include "support/BackgroundTasks.h"

namespace kelvora {

// Launch, Stop and Wipe of one simulator row of the Devices window: checks the row's state,
// shows the expected transition at once, tells the supervisor about a user-started boot or
// shutdown, runs the simctl command on a background task and then sets the row's final state.
// The list belongs to the owner, read through the provider and written through the updater.
//
// Thread-safe. The provider and updater are called with the manager's lock held, from the
// caller's thread and from the manager's tasks: they must be quick and must not call back
// into the manager.
class SimulatorLifecycleManager {
public:
    using SimulatorsProvider = std::function<std::vector<SimulatorInfo>()>;
    using SimulatorsUpdater = std::function<void(const std::vector<SimulatorInfo>&)>;
    // Runs one simctl command on a UDID; true on success.
    using Operation = std::function<bool(const std::string& udid, std::stop_token stop)>;

    struct Operations {
        Operation bootSimulator;
        Operation shutdownSimulator;
        Operation eraseSimulator;
    };

    // `simctl boot`, `shutdown` and `erase`, 30 s each.
    static Operations simctlOperations();

    // Without `tasks`, the commands run on tasks shared by every manager of the process, which
    // outlive each manager and stop at exit.
    explicit SimulatorLifecycleManager(SimulatorStateOverriding& supervisor, Operations operations = simctlOperations(),
                                       std::shared_ptr<BackgroundTasks> tasks = nullptr);
    // A command still running completes (a simulator half booted helps nobody); only its row
    // update is dropped.
    ~SimulatorLifecycleManager();
    SimulatorLifecycleManager(const SimulatorLifecycleManager&) = delete;
    SimulatorLifecycleManager& operator=(const SimulatorLifecycleManager&) = delete;

    void setSimulatorsProvider(SimulatorsProvider provider);
    void setSimulatorsUpdater(SimulatorsUpdater updater);

    // Each returns at once; the command runs on a background task. The row is taken by value:
    // the list it came from is replaced while the action runs.
    void boot(SimulatorInfo simulator);
    void shutdown(SimulatorInfo simulator);
    void erase(SimulatorInfo simulator);

private:
    // What a running command reaches; shared with the commands so that it outlives the manager.
    struct Rows {
        std::mutex mutex;
        SimulatorsProvider provider = [] { return std::vector<SimulatorInfo>{}; };
        SimulatorsUpdater updater = [](const std::vector<SimulatorInfo>&) {};
        // Sets the state of the first row with that UDID; nothing when none matches.
        void setState(const std::string& udid, const std::string& state);
    };

    SimulatorStateOverriding& supervisor_;
    Operations operations_;
    std::shared_ptr<Rows> rows_ = std::make_shared<Rows>();
    std::shared_ptr<BackgroundTasks> tasks_;
};

} // namespace kelvora
