/*
 * Reads the simulator catalogue off the UI thread and publishes the result as a status and a busy
 * flag. Each read is bracketed by beginRead() and finishRead() on the model's thread, with the
 * blocking catalogue call between them on a worker. The status exists twice: a mutex-guarded
 * shared copy that the lifecycle manager's callbacks may touch from other threads, and the
 * published simulatorStatus_. Changes go into the shared copy first, and syncStatus() then carries
 * them over and emits the signal.
 */
#include "ui/devices/SimCheckViewModel.h"

namespace kelvora::ui {

namespace {

// begin() and isCurrent() must use this same key, or a finished read could not be matched with its
// start.
const std::string kSimulatorCheck = "simulatorCheck";

} // namespace

SimCheckViewModel::SimCheckViewModel(SimulatorStateOverriding* supervisor, WorkExecutor& executor, QObject* parent)
    : SimCheckViewModel(supervisor, executor, Options{}, parent) {}

SimCheckViewModel::SimCheckViewModel(SimulatorStateOverriding* supervisor, WorkExecutor& executor, Options options,
                                     QObject* parent)
    : QObject(parent),
      executor_(executor),
      readCatalog_(options.readCatalog ? std::move(options.readCatalog)
                                       : CatalogRead([](std::stop_token stop) {
                                             return IosSimulatorCatalogProvider::status(stop);
                                         })) {
    // The manager stays null here, and the operations and tasks in options go unused; catalogue
    // reads still work.
    if (!supervisor) return;
    lifecycleManager_ = std::make_unique<SimulatorLifecycleManager>(*supervisor, std::move(options.operations),
                                                                    std::move(options.tasks));
    // Called by the manager under its lock, from the UI thread and its tasks: only the shared
    // copy is touched there, and the change is posted to the model's thread.
    lifecycleManager_->setSimulatorsProvider([weak = std::weak_ptr<SharedStatus>(shared_)] {
        // The weak pointer keeps the callback from extending the state's life; once the state is
        // gone, the manager sees an empty list.
        const auto shared = weak.lock();
        if (!shared) return std::vector<SimulatorInfo>{};
        std::lock_guard lock(shared->mutex);
        return shared->status.simulators();
    });
    lifecycleManager_->setSimulatorsUpdater([weak = std::weak_ptr<SharedStatus>(shared_), target = poster_.handle(),
                                             this](const std::vector<SimulatorInfo>& simulators) {
        const auto shared = weak.lock();
        if (!shared) return;
        {
            // The inner scope frees the mutex before run(): syncStatus() locks the same
            // non-recursive mutex and would deadlock if it ran on this thread with the lock held.
            std::lock_guard lock(shared->mutex);
            shared->status = SimulatorStatus::found(simulators);
        }
        target.run([this] { syncStatus(); });
    });
}

// The manager goes first, while shared_ and poster_, which its callbacks rely on, still exist.
SimCheckViewModel::~SimCheckViewModel() { lifecycleManager_.reset(); }

// Taking a new generation makes any earlier read stale. The old list is dropped at once, so
// listeners see unknown while the read runs.
unsigned long long SimCheckViewModel::beginRead() {
    const auto generation = generations_.begin(kSimulatorCheck);
    setChecking(true);
    storeStatus(SimulatorStatus::unknown());
    return generation;
}

// Example: read A starts, then read B. A ends first, is no longer current and is dropped with the
// flag still true; B ends, its result is stored and the flag cleared.
void SimCheckViewModel::finishRead(unsigned long long generation, SimulatorStatus result) {
    // A newer read is under way: its own end decides.
    if (!generations_.isCurrent(kSimulatorCheck, generation)) return;
    storeStatus(std::move(result));
    setChecking(false);
}

void SimCheckViewModel::checkSimulators() {
    logger_.info("▶️ checkSimulators() called");
    const auto generation = beginRead();
    executor_.submit(kSimulatorCheck, [this, read = readCatalog_, target = poster_.handle(),
                                       stop = poster_.stopToken(), generation] {
        // Only copies here until the hand-over: the model may be gone by the time the read ends.
        auto result = read(stop);
        target.post([this, generation, result = std::move(result)]() mutable {
            logger_.info("✅ checkSimulators() finished");
            finishRead(generation, std::move(result));
        });
    });
}

// The generation lives in a shared_ptr because the first closure writes it on the model's thread
// and the second reads it there, so the two must run in the order they are handed over.
// readCatalog_ is used directly on the calling thread, so the model must outlive the call.
std::vector<SimulatorInfo> SimCheckViewModel::discoverSimulators(std::stop_token stop) {
    const auto target = poster_.handle();
    auto generation = std::make_shared<unsigned long long>(0);
    target.run([this, generation] {
        logger_.info("▶️ discoverSimulators() called");
        *generation = beginRead();
    });
    auto result = readCatalog_(stop);
    logger_.info("✅ discoverSimulators() simulator result");
    // Copied before result is moved into the closure below.
    auto simulators = result.simulators();
    target.run([this, generation, result = std::move(result)]() mutable { finishRead(*generation, std::move(result)); });
    return simulators;
}

void SimCheckViewModel::storeStatus(SimulatorStatus status) {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->status = std::move(status);
    }
    syncStatus();
}

// Compares and emits after the lock is released, so a slot may safely lead back to code that takes
// the mutex. If two manager updates are stored before the first sync runs, that sync publishes the
// newer one and the second finds no difference and emits nothing.
void SimCheckViewModel::syncStatus() {
    auto current = SimulatorStatus::unknown();
    {
        std::lock_guard lock(shared_->mutex);
        current = shared_->status;
    }
    if (current == simulatorStatus_) return;
    simulatorStatus_ = std::move(current);
    Q_EMIT simulatorStatusChanged();
}

void SimCheckViewModel::setChecking(bool checking) {
    if (checking == isCheckingSimulators_) return;
    isCheckingSimulators_ = checking;
    Q_EMIT isCheckingSimulatorsChanged();
}

} // namespace kelvora::ui
