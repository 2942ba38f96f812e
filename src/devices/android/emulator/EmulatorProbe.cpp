/*
 * Takes one snapshot per listed emulator, each on its own thread. collectSnapshots lists the
 * devices and starts the workers, snapshot asks one emulator for its name and boot state, and
 * withTimeout bounds each of these questions. The device listing itself runs on the calling thread
 * outside that bound. A question without an answer leaves its field unset or false, and the
 * emulator still appears in the result.
 */
#include "devices/android/emulator/EmulatorProbe.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "support/AppLogger.h"
#include "support/KelvoraError.h"

namespace kelvora {

namespace {

const AppLogger& emulatorProbeLog() {
    static const AppLogger logger("EmulatorProbe");
    return logger;
}

} // namespace

EmulatorProbe::EmulatorProbe(std::shared_ptr<ADBClientProtocol> adbClient, Duration perCallTimeout)
    : adbClient_(std::move(adbClient)), perCallTimeout_(perCallTimeout) {}

template <class T>
std::optional<T> EmulatorProbe::withTimeout(const std::function<T(std::stop_token)>& question,
                                            std::stop_token stop) const {
    // Shared by the worker and the waiting caller, with its fields guarded by mutex. The condition
    // variable is the _any kind because only that one can also wait on a stop token.
    struct Race {
        std::mutex mutex;
        std::condition_variable_any finished;
        bool done = false;
        std::optional<T> value;
        std::optional<std::string> failure;
    };
    Race race;
    std::jthread worker([&race, &question](std::stop_token own) {
        std::optional<T> value;
        std::optional<std::string> failure;
        try {
            // The question gets the worker's own token, not the caller's, so it can be cancelled
            // after a time-out as well.
            value = question(own);
        } catch (const std::exception& e) {
            failure = e.what();
        }
        std::lock_guard lock(race.mutex);
        race.value = std::move(value);
        race.failure = std::move(failure);
        race.done = true;
        race.finished.notify_all();
    });
    bool answered;
    std::optional<T> value;
    std::optional<std::string> failure;
    {
        std::unique_lock lock(race.mutex);
        // Returns true once done is set, and false on a time-out or a stop request; the branches
        // below tell these apart.
        answered = race.finished.wait_for(lock, stop, perCallTimeout_, [&race] { return race.done; });
        if (answered) {
            value = std::move(race.value);
            failure = std::move(race.failure);
        } else if (stop.stop_requested()) {
            failure = CancellationError().description();
        }
    }
    // Whoever lost is cancelled; a cancelled question stops its tool run.
    worker.request_stop();
    // The worker uses race and question by reference, so it must end before this frame does. The
    // time limit therefore holds only as far as a question reacts to its stop token.
    worker.join();
    if (failure) {
        emulatorProbeLog().warning("Timeout or error in probe operation: " + *failure);
        return std::nullopt;
    }
    return value;
}

EmulatorSnapshot EmulatorProbe::snapshot(const ADBDevice& device, std::stop_token stop) const {
    EmulatorSnapshot s;
    s.serial = device.serial;
    // Two levels of optional: the outer one is empty when the question got no answer, the inner
    // one when the client answered without a name.
    const auto name = withTimeout<std::optional<std::string>>(
        [this, &device](std::stop_token t) { return adbClient_->avdName(device.serial, t); }, stop);
    if (name && *name && !(*name)->empty()) s.avdName = **name;
    // Only a device that adb reports as online can run the shell query. An online emulator may
    // thus take two time limits, one for each question.
    if (device.status == "device") {
        const auto booted = withTimeout<bool>(
            [this, &device](std::stop_token t) { return adbClient_->isBootCompleted(device.serial, t); }, stop);
        s.isBootCompleted = booted.value_or(false);
    }
    s.isVisibleInAdb = true;
    s.isOffline = device.status == "offline";
    return s;
}

std::vector<EmulatorSnapshot> EmulatorProbe::collectSnapshots(std::stop_token stop) {
    std::vector<ADBDevice> emulators;
    for (auto& d : adbClient_->devices(stop))
        if (d.serial.starts_with("emulator-")) emulators.push_back(std::move(d));
    emulatorProbeLog().debug("Probe found " + std::to_string(emulators.size()) + " emulator(s)");

    std::mutex mutex;
    std::vector<EmulatorSnapshot> snapshots;
    {
        // Declared after the mutex and the results, so the threads are joined while both still
        // exist. The workers also refer to elements of emulators, which must not change until
        // then.
        std::vector<std::jthread> workers;
        workers.reserve(emulators.size());
        for (const auto& device : emulators) {
            workers.emplace_back([this, &device, &mutex, &snapshots, stop] {
                try {
                    auto s = snapshot(device, stop);
                    // Locked only for the append, after the slow questions, so that the workers do
                    // not wait for each other.
                    std::lock_guard lock(mutex);
                    snapshots.push_back(std::move(s));
                } catch (const std::exception& e) {
                    // Only a thread that could not be started lands here: that emulator is left out.
                    emulatorProbeLog().warning("Timeout or error in probe operation: " + std::string(e.what()));
                }
            });
        }
    }  // joined here
    emulatorProbeLog().debug("Collected " + std::to_string(snapshots.size()) + " snapshot(s)");
    return snapshots;
}

} // namespace kelvora
