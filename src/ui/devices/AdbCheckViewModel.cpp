/*
 * Runs AVD listings off the UI thread and keeps one observed status up to date from them and from
 * the lifecycle manager. The status exists twice: a copy under a mutex that other threads may use,
 * and a plain one for the model's thread, with syncStatus() carrying the first into the second.
 * Both ways to list go through beginCheck(), listAvds() and finishCheck(), and a generation number
 * decides which of several overlapping listings counts.
 */
#include "ui/devices/AdbCheckViewModel.h"

#include "devices/android/AndroidToolRunner.h"
#include "devices/android/avd/AvdDiscovery.h"
#include "devices/android/emulator/AvdRuntimeSupervisor.h"
#include "support/Scheduler.h"
#include "ui/devices/DeviceStatusText.h"

namespace kelvora::ui {

namespace {

// One key serves both entry points, so their checks are numbered in a single series and a newer
// one of either kind outdates the older.
const std::string kAvdCheck = "avdCheck";

} // namespace

AdbCheckViewModel::AdbCheckViewModel(AvdRuntimeSupervisor& supervisor, WorkExecutor& executor, Scheduler& scheduler,
                                     QObject* parent)
    : AdbCheckViewModel(supervisor, executor, scheduler, Tools{}, parent) {}

// The manager is built from locator_ and runner_, so both must stay declared before it: members
// are initialised in the order of declaration.
AdbCheckViewModel::AdbCheckViewModel(AvdRuntimeSupervisor& supervisor, WorkExecutor& executor, Scheduler& scheduler,
                                     Tools tools, QObject* parent)
    : QObject(parent),
      supervisor_(supervisor),
      executor_(executor),
      locator_(std::move(tools.locator)),
      runner_(tools.runner ? *tools.runner : AndroidToolRunner::shell()),
      lifecycleManager_(std::make_unique<AvdLifecycleManager>(supervisor, locator_, runner_, scheduler,
                                                              std::move(tools.tasks))) {
    // Called by the manager under its lock, from its threads: only the shared copy is touched
    // there, and the change is posted to the model's thread.
    lifecycleManager_->setStatusProvider([weak = std::weak_ptr<SharedStatus>(shared_)] {
        // The weak pointer keeps the callback from extending the status's life; once the status is
        // gone the answer is unknown.
        const auto shared = weak.lock();
        if (!shared) return AvdStatus::unknown();
        std::lock_guard lock(shared->mutex);
        return shared->status;
    });
    lifecycleManager_->setStatusUpdater(
        [weak = std::weak_ptr<SharedStatus>(shared_), target = poster_.handle(), this](const AvdStatus& status) {
            const auto shared = weak.lock();
            if (!shared) return;
            {
                std::lock_guard lock(shared->mutex);
                shared->status = status;
            }
            // This stands outside the locked block because syncStatus() takes the same mutex,
            // which is not recursive.
            target.run([this] { syncStatus(); });
        });
}

AdbCheckViewModel::~AdbCheckViewModel() {
    // The manager's threads end before the status they write goes.
    lifecycleManager_.reset();
}

// Static, with all it needs passed in, so a worker can run it without touching the model.
AvdStatus AdbCheckViewModel::listAvds(const AndroidSDKLocator& locator, AndroidToolRunner& runner,
                                       std::stop_token stop) {
    // An empty path when adb is missing: the listing then relies on the emulator and the folder.
    const auto adb = locator.locateAdb().path;
    return AvdDiscovery(locator, runner).discoverAvds(adb, stop);
}

unsigned long long AdbCheckViewModel::beginCheck() {
    const auto generation = generations_.begin(kAvdCheck);
    // The flag goes up before the status is cleared, so a listener that sees the unknown status
    // already finds a check running.
    setChecking(true);
    storeStatus(AvdStatus::unknown());
    return generation;
}

// If check 2 begins while check 1 runs, the end of check 1 is logged and dropped, and the flag
// stays up. The end of check 2 then stores its result and clears the flag.
void AdbCheckViewModel::finishCheck(unsigned long long generation, AvdStatus result, const char* finishedText) {
    logger_.info(finishedText + describe(result));
    // A newer check is under way: its own end decides.
    if (!generations_.isCurrent(kAvdCheck, generation)) return;
    // Read now, because the next line moves the result away.
    const bool found = result.isFound();
    storeStatus(std::move(result));
    setChecking(false);
    if (found) {
        supervisor_.startPolling();
        lifecycleManager_->start();
    }
}

void AdbCheckViewModel::checkAvds() {
    logger_.info("▶️ checkAvds() called");
    const auto generation = beginCheck();
    // The runner is captured by reference and must outlive the submitted work, while the locator
    // is copied.
    executor_.submit(kAvdCheck, [this, locator = locator_, &runner = runner_, target = poster_.handle(),
                                 stop = poster_.stopToken(), generation] {
        // Only copies here: the model may be gone by the time the listing ends.
        auto result = listAvds(locator, runner, stop);
        target.post([this, generation, result = std::move(result)]() mutable {
            finishCheck(generation, std::move(result), "✅ checkAvds() finished with result: ");
        });
    });
}

std::vector<AvdInfo> AdbCheckViewModel::discoverAvds(std::stop_token stop) {
    const auto target = poster_.handle();
    // Both hand-overs run on the model's thread in this order.
    auto generation = std::make_shared<unsigned long long>(0);
    target.run([this, generation] {
        logger_.info("▶️ discoverAvds() called");
        *generation = beginCheck();
    });
    auto result = listAvds(locator_, runner_, stop);
    // The caller gets its own listing even when a newer check keeps that result from reaching the
    // model.
    auto avds = result.isFound() ? result.avds() : std::vector<AvdInfo>{};
    target.run([this, generation, result = std::move(result)]() mutable {
        finishCheck(*generation, std::move(result), "✅ discoverAvds() avd result: ");
    });
    return avds;
}

void AdbCheckViewModel::pageShown() {
    if (avdStatus_.isFound()) lifecycleManager_->start();
}

void AdbCheckViewModel::pageHidden() { lifecycleManager_->stop(); }

void AdbCheckViewModel::storeStatus(AvdStatus status) {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->status = std::move(status);
    }
    syncStatus();
}

// Reads whatever is newest: if two updates arrive before the first sync runs, that sync takes the
// second one and the later sync finds no difference and stays silent. The signal is sent after the
// lock is released, so a slot may cause another store without blocking on the mutex.
void AdbCheckViewModel::syncStatus() {
    AvdStatus current;
    {
        std::lock_guard lock(shared_->mutex);
        current = shared_->status;
    }
    if (current == avdStatus_) return;
    avdStatus_ = std::move(current);
    Q_EMIT avdStatusChanged();
}

void AdbCheckViewModel::setChecking(bool checking) {
    if (checking == isCheckingAvds_) return;
    isCheckingAvds_ = checking;
    Q_EMIT isCheckingAvdsChanged();
}

} // namespace kelvora::ui
