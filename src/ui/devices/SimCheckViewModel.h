#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <vector>

#include <QObject>

#include "devices/ios/IosSimulatorCatalogProvider.h"
#include "devices/ios/setup/SimulatorLifecycleManager.h"
#include "support/AppLogger.h"
#include "ui/base/UiPoster.h"
#include "ui/base/WorkExecutor.h"

namespace kelvora::ui {

// The iOS page of the Devices window and the simulator lists of other screens: the last
// catalogue read, whether a read runs, and (when built with the supervisor) the lifecycle
// manager behind the table's Launch, Stop and Wipe. Of two overlapping reads only the newer
// one's result is applied, and only its end clears the flag. UI thread only, except
// discoverSimulators.
class SimCheckViewModel : public QObject {
    Q_OBJECT

public:
    using SimulatorStatus = IosSimulatorCatalogProvider::SimulatorStatus;
    // Reads the catalogue; blocking.
    using CatalogRead = std::function<SimulatorStatus(std::stop_token)>;

    struct Options {
        CatalogRead readCatalog;                                  // IosSimulatorCatalogProvider::status when empty
        SimulatorLifecycleManager::Operations operations = SimulatorLifecycleManager::simctlOperations();
        std::shared_ptr<BackgroundTasks> tasks;                   // the manager's own threads when null
    };

    // Without a supervisor there is no lifecycle manager.
    SimCheckViewModel(SimulatorStateOverriding* supervisor, WorkExecutor& executor, Options options,
                      QObject* parent = nullptr);
    SimCheckViewModel(SimulatorStateOverriding* supervisor, WorkExecutor& executor, QObject* parent = nullptr);
    ~SimCheckViewModel() override;

    const SimulatorStatus& simulatorStatus() const { return simulatorStatus_; }
    bool isCheckingSimulators() const { return isCheckingSimulators_; }
    SimulatorLifecycleManager* lifecycleManager() { return lifecycleManager_.get(); }
    // The list of a found status, else none.
    const std::vector<SimulatorInfo>& simulatorsShown() const { return simulatorStatus_.simulators(); }

    // Starts a catalogue read on the executor and returns at once.
    void checkSimulators();
    // The same read on the calling thread (a worker: it blocks on simctl); the status reaches
    // the model through its thread. Returns the simulators found, else none.
    std::vector<SimulatorInfo> discoverSimulators(std::stop_token stop = {});

Q_SIGNALS:
    void simulatorStatusChanged();
    void isCheckingSimulatorsChanged();

private:
    struct SharedStatus {
        std::mutex mutex;
        SimulatorStatus status = SimulatorStatus::unknown();
    };

    unsigned long long beginRead();
    void finishRead(unsigned long long generation, SimulatorStatus result);
    void storeStatus(SimulatorStatus status);
    void syncStatus();
    void setChecking(bool checking);

    WorkExecutor& executor_;
    CatalogRead readCatalog_;
    AppLogger logger_{"SimCheck"};

    SimulatorStatus simulatorStatus_ = SimulatorStatus::unknown();
    bool isCheckingSimulators_ = false;
    std::shared_ptr<SharedStatus> shared_ = std::make_shared<SharedStatus>();
    RequestGenerations generations_;
    UiPoster poster_{this};
    std::unique_ptr<SimulatorLifecycleManager> lifecycleManager_;
};

} // namespace kelvora::ui
