/*
 * Keeps the AVD list in step with emulator events and carries out stop, wipe, launch and cancel
 * requests. An event changes the affected record at once, then schedules a full discovery that
 * replaces the list. Slow work runs as background tasks, and records are read and written through
 * the provider and updater callbacks while mutex_ is held. refreshGeneration_ marks the newest
 * refresh, so that older ones drop their results, and gate_ lets the destructor wait for event
 * handlers still running.
 */
#include "devices/android/avd/AvdLifecycleManager.h"

#include <filesystem>
#include <set>

#include "support/AppLogger.h"
#include "support/KelvoraError.h"

namespace kelvora {

namespace {

const AppLogger& avdLifecycleManagerLog() {
    static const AppLogger logger("AvdLifecycle");
    return logger;
}

} // namespace

// Without a task runner from the caller, a thread-based one is created whose failures go to the
// log.
AvdLifecycleManager::AvdLifecycleManager(AvdRuntimeSupervisor& supervisor, AndroidSDKLocator locator,
                                         AndroidToolRunner& runner, Scheduler& scheduler,
                                         std::shared_ptr<BackgroundTasks> tasks)
    : supervisor_(supervisor),
      locator_(locator),
      controller_(locator, runner, scheduler.clock()),
      discovery_(locator, runner),
      scheduler_(scheduler),
      clock_(scheduler.clock()),
      tasks_(tasks ? std::move(tasks) : std::make_shared<ThreadBackgroundTasks>([](const std::string& what) {
          AppLogger("BackgroundTasks").error("Task failed: " + what);
      })) {}

AvdLifecycleManager::~AvdLifecycleManager() {
    {
        // Closing the gate turns new events away, and the wait lets handlers already inside finish
        // before members go. Destroying the manager from within its own event handler would
        // therefore wait forever.
        std::unique_lock lock(gate_->mutex);
        gate_->open = false;
        gate_->idle.wait(lock, [this] { return gate_->inFlight == 0; });
    }
    subscription_.disconnect();
    ScheduledWork pending;
    {
        std::lock_guard lock(mutex_);
        // Makes a refresh that has already been posted see an outdated number and return.
        ++refreshGeneration_;
        pending = pendingRefresh_;
    }
    pending.cancel();
    tasks_.reset();
}

// The provider runs while mutex_ is held, so it must not call back into methods that lock it. It
// is called without a check, so it has to be set before events or actions arrive.
void AvdLifecycleManager::setStatusProvider(StatusProvider provider) {
    std::lock_guard lock(mutex_);
    provider_ = std::move(provider);
}

// Runs under mutex_ as well, which makes the read through the provider and the write through the
// updater one step for the other users of this class.
void AvdLifecycleManager::setStatusUpdater(StatusUpdater updater) {
    std::lock_guard lock(mutex_);
    updater_ = std::move(updater);
}

bool AvdLifecycleManager::isSubscribed() const {
    std::lock_guard lock(mutex_);
    return subscribed_;
}

void AvdLifecycleManager::start() {
    {
        // The flag is set before subscribing, so a second start() returns early. The subscription
        // itself is made outside the lock, because the handler takes mutex_.
        std::lock_guard lock(mutex_);
        if (subscribed_) return;
        subscribed_ = true;
    }
    avdLifecycleManagerLog().info("👁️ Starting supervisor event subscription");
    // The handler holds its own copy of gate_, so a late event can still find the gate closed
    // without touching the manager.
    auto connection = supervisor_.lifecycleEvents([this, gate = gate_](const EmulatorLifecycleEvent& event) {
        {
            std::lock_guard lock(gate->mutex);
            if (!gate->open) return;
            ++gate->inFlight;
        }
        handleEvent(event);
        std::lock_guard lock(gate->mutex);
        if (--gate->inFlight == 0) gate->idle.notify_all();
    });
    std::lock_guard lock(mutex_);
    if (subscribed_) subscription_ = std::move(connection);  // else stop() came in between: drop it
}

void AvdLifecycleManager::stop() {
    ScheduledWork pending;
    Connection subscription;
    {
        // State is taken out under the lock, but disconnecting and cancelling happen after it is
        // released, so a handler waiting for mutex_ cannot block them.
        std::lock_guard lock(mutex_);
        if (!subscribed_) return;
        subscribed_ = false;
        ++refreshGeneration_;  // a discovery under way is dropped
        pending = std::exchange(pendingRefresh_, ScheduledWork());
        subscription = std::move(subscription_);
    }
    avdLifecycleManagerLog().info("🚫 Stopping supervisor event subscription");
    subscription.disconnect();
    pending.cancel();
}

void AvdLifecycleManager::handleEvent(const EmulatorLifecycleEvent& event) {
    {
        // The lock is released again at once, since applyEvent and scheduleRefresh each take it
        // themselves.
        std::lock_guard lock(mutex_);
        if (!subscribed_) return;
    }
    avdLifecycleManagerLog().info("📡 Supervisor event received: " + event.toString() + " — scheduling AVD refresh");
    applyEvent(event);
    scheduleRefresh();
}

void AvdLifecycleManager::applyEvent(const EmulatorLifecycleEvent& event) {
    using K = EmulatorLifecycleEvent::Kind;
    updateRecord(event.identity().avdName, [&event](AvdInfo& avd) {
        switch (event.kind()) {
        // Running without a serial is the booting state, which cancelLaunch requires.
        case K::appeared:
            avd.isRunning = true;
            avd.isStopping = false;
            avd.emulatorSerial.reset();
            break;
        case K::bootCompleted:
        case K::running:
            avd.isRunning = true;
            avd.isStopping = false;
            avd.emulatorSerial = event.serial();
            break;
        // isRunning stays true until the emulator is gone; isStopping alone moves the record to
        // rank 0.
        case K::stopping:
            avd.isRunning = true;
            avd.isStopping = true;
            avd.emulatorSerial = event.serial();
            break;
        // An emulator that has run leaves user data behind, so the record becomes "cached" rather
        // than "clean".
        case K::stopped:
            avd.isRunning = false;
            avd.hasCachedData = true;
            avd.isStopping = false;
            avd.emulatorSerial.reset();
            break;
        // hasCachedData is left as it was, unlike after a regular stop.
        case K::lost:
        case K::failed:
            avd.isRunning = false;
            avd.isStopping = false;
            avd.emulatorSerial.reset();
            break;
        }
    });
}

// Folds a burst of events into one discovery: each call takes a new generation and cancels the
// pending timer. If three events take generations 5, 6 and 7, only 7 can still deliver a result.
void AvdLifecycleManager::scheduleRefresh() {
    std::uint64_t generation;
    ScheduledWork previous;
    {
        std::lock_guard lock(mutex_);
        generation = ++refreshGeneration_;
        previous = std::exchange(pendingRefresh_, ScheduledWork());
    }
    previous.cancel();
    // The timer only posts a task, so the slow discovery does not hold up the scheduler.
    auto work = scheduler_.after(refreshDelay, [this, generation] {
        tasks_->post([this, generation](std::stop_token stop) { runRefresh(generation, stop); });
    });
    std::lock_guard lock(mutex_);
    // Another call may have come in while the lock was free. If this one took 5 and the other has
    // since stored its work for 6, this one cancels its own instead of overwriting the newer
    // handle.
    if (refreshGeneration_ == generation) pendingRefresh_ = work;
    else work.cancel();
}

void AvdLifecycleManager::runRefresh(std::uint64_t generation, std::stop_token stop) {
    {
        std::lock_guard lock(mutex_);
        if (generation != refreshGeneration_) return;
    }
    avdLifecycleManagerLog().info("⏱️ Executing one-shot AVD refresh");
    // Runs without the lock because adb queries can take many seconds; that is why the generation
    // is checked again afterwards.
    auto fresh = discovery_.discoverAvds(locator_.locateAdb().path, stop);
    std::lock_guard lock(mutex_);
    if (generation != refreshGeneration_ || stop.stop_requested()) return;  // a newer event or a stop came
    const auto current = provider_();
    // Discovery cannot see a stop in progress, so the flag is copied by name from the current
    // list. Without this, an AVD being stopped would jump back to running after the refresh.
    if (fresh.isFound() && current.isFound()) {
        std::set<std::string> stopping;
        for (const auto& avd : current.avds())
            if (avd.isStopping) stopping.insert(avd.name);
        if (!stopping.empty()) {
            auto avds = fresh.avds();
            for (auto& avd : avds)
                if (stopping.contains(avd.name)) avd.isStopping = true;
            fresh = AvdStatus::found(std::move(avds), fresh.source());
        }
    }
    updater_(fresh);
}

// The caller must hold mutex_. Nothing happens when there is no found list or no record of that
// name; otherwise the whole list is copied, changed and handed back with its source intact.
void AvdLifecycleManager::updateRecordLocked(const std::string& name, const std::function<void(AvdInfo&)>& change) {
    const auto status = provider_();
    if (!status.isFound()) return;
    auto avds = status.avds();
    for (auto& avd : avds) {
        if (avd.name == name) {
            change(avd);
            updater_(AvdStatus::found(std::move(avds), status.source()));
            // Returning here is required, as the list being iterated has just been moved from.
            return;
        }
    }
}

void AvdLifecycleManager::updateRecord(const std::string& name, const std::function<void(AvdInfo&)>& change) {
    std::lock_guard lock(mutex_);
    updateRecordLocked(name, change);
}

void AvdLifecycleManager::pause(std::stop_token stop) {
    try {
        clock_.sleepFor(settleDelay, stop);
    } catch (const CancellationError&) {
        // Shutting down: the record is updated at once.
    }
}

void AvdLifecycleManager::stopEmulator(AvdInfo avd) {
    if (!avd.emulatorSerial) {
        avdLifecycleManagerLog().warning("⚠️ stopEmulator called but no serial for " + avd.name);
        return;
    }
    const auto serial = *avd.emulatorSerial;
    const auto adbPath = locator_.locateAdb().path;
    avdLifecycleManagerLog().info("🛑 Stopping emulator " + avd.name + " (serial: " + serial + ")");
    // Done before the task is posted, so the record shows the stop as soon as the call returns.
    updateRecord(avd.name, [](AvdInfo& a) { a.isStopping = true; });
    tasks_->post([this, name = avd.name, serial, adbPath](std::stop_token stop) {
        // Set before the kill, so the supervisor already holds the stopping state when the
        // emulator disappears.
        supervisor_.overrideState(EmulatorRuntimeState::stopping(serial), EmulatorIdentity{name});
        controller_.killEmulator(adbPath, serial, stop);
        pause(stop);
        updateRecord(name, [](AvdInfo& a) {
            a.isRunning = false;
            a.hasCachedData = true;
            a.isStopping = false;
            a.emulatorSerial.reset();
        });
    });
}

void AvdLifecycleManager::wipeEmulatorData(AvdInfo avd) {
    // A live emulator has its data files open, so wiping is refused until it has stopped.
    if (avd.isRunning) {
        avdLifecycleManagerLog().warning("⚠️ wipeEmulatorData called on running emulator " + avd.name);
        return;
    }
    if (!avd.avdPath) {
        avdLifecycleManagerLog().warning("⚠️ wipeEmulatorData called but no avdPath for " + avd.name);
        return;
    }
    avdLifecycleManagerLog().info("🧹 Wiping data for " + avd.name + " at " + *avd.avdPath);
    tasks_->post([this, name = avd.name, path = *avd.avdPath](std::stop_token) {
        // A refused wipe leaves the data, so the record keeps saying so.
        if (controller_.wipeData(path, name)) updateRecord(name, [](AvdInfo& a) { a.hasCachedData = false; });
    });
}

void AvdLifecycleManager::launchEmulator(AvdInfo avd) {
    if (avd.isRunning || avd.isStopping) {
        avdLifecycleManagerLog().warning("⚠️ launchEmulator called but AVD " + avd.name + " is already running/stopping");
        return;
    }
    avdLifecycleManagerLog().info("🚀 Launching emulator for " + avd.name);
    tasks_->post([this, name = avd.name](std::stop_token stop) {
        supervisor_.markStartingIfUntracked(EmulatorIdentity{name});
        controller_.launchEmulator(name);
        pause(stop);
        // Sets no serial, so the record counts as booting until an event or a refresh supplies
        // one.
        updateRecord(name, [](AvdInfo& a) { a.isRunning = true; });
    });
}

void AvdLifecycleManager::cancelLaunch(AvdInfo avd) {
    // Accepts only the booting state. Once a serial is known, stopEmulator can reach the emulator
    // through adb; here the process has to be found by AVD name.
    if (!avd.isRunning || avd.emulatorSerial) {
        avdLifecycleManagerLog().warning("⚠️ cancelLaunch called but AVD " + avd.name + " is not in booting state");
        return;
    }
    avdLifecycleManagerLog().info("🚫 Cancelling stuck launch for " + avd.name);
    updateRecord(avd.name, [](AvdInfo& a) {
        a.isRunning = false;
        a.isStopping = false;
        a.emulatorSerial.reset();
    });
    tasks_->post([this, name = avd.name, avdPath = avd.avdPath](std::stop_token stop) {
        // The lock belongs to a live emulator until its process has ended: stop it first.
        controller_.killEmulatorProcess(name);
        const bool gone = controller_.waitUntilProcessGone(name, cancelWaitSeconds, stop);
        if (avdPath) {
            const auto lock = *avdPath + "/hardware-qemu.ini.lock";
            std::error_code ec;
            // symlink_status also finds a lock that is a dangling link, and the error_code
            // overload reports problems without throwing.
            if (std::filesystem::exists(std::filesystem::symlink_status(lock, ec))) {
                // Removing the lock of a live emulator would let a second one open the same AVD,
                // so the file stays if the process outlasted the wait.
                if (!gone) {
                    avdLifecycleManagerLog().error("❌ Emulator of " + name + " is still running — lock file kept: " + lock);
                } else {
                    // remove_all handles a lock that is a folder as well as a plain file.
                    std::filesystem::remove_all(lock, ec);
                    if (ec) avdLifecycleManagerLog().error("❌ Failed to remove lock file: " + ec.message());
                    else avdLifecycleManagerLog().info("🗑️ Removed stale lock file: " + lock);
                }
            }
        }
        supervisor_.overrideState(EmulatorRuntimeState::stopped(), EmulatorIdentity{name});
    });
}

} // namespace kelvora
