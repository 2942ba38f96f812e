#pragma once

#include <chrono>
#include <memory>

namespace kelvora {

class AppSignals;
class ArtifactRetrying;
class AuthCoordinator;
class BackgroundTasks;
class NetworkMonitorService;
class Scheduler;

// Decides when queued artifact uploads are tried again without the tester asking: 5 s after
// start-up, at sign-in after a time signed out, when the network or the backend comes back,
// and 2 s after the last team sync that delivered changes. Owns no queue and uploads nothing:
// it hands the retrier's operations to the worker pool. Thread-safe; its handlers run on the
// threads that emit. Destroying it cancels its delayed work and ends its observation.
class ArtifactSyncCoordinator {
public:
    static constexpr std::chrono::seconds startupDelay{5};
    static constexpr std::chrono::seconds outboxDeliveryDebounceDelay{2};

    // Takes the baselines at once: the user signed in now, and the connectivity now.
    ArtifactSyncCoordinator(AuthCoordinator& authCoordinator, NetworkMonitorService& networkMonitor,
                            ArtifactRetrying& retry, AppSignals& signals, Scheduler& scheduler,
                            BackgroundTasks& workerPool);
    ~ArtifactSyncCoordinator();
    ArtifactSyncCoordinator(const ArtifactSyncCoordinator&) = delete;
    ArtifactSyncCoordinator& operator=(const ArtifactSyncCoordinator&) = delete;

    // Arms every trigger; later calls do nothing.
    void start();

private:
    struct Core;
    std::shared_ptr<Core> core_;
};

} // namespace kelvora
