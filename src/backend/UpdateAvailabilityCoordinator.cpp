/*
 * Keeps the known available update in step with what the updater reports. A background thread
 * sleeps, probes and repeats, and a direct call to probeNow takes the same path, so both change
 * the published value by the same rules. One mutex guards the updater pointer, and another
 * serialises starting and stopping the thread.
 */
#include "backend/UpdateAvailabilityCoordinator.h"

#include "support/KelvoraError.h"

namespace kelvora {

UpdateCheckOutcome NullUpdater::probe(std::stop_token) {
    return {UpdateCheckOutcome::Kind::unsupported, std::nullopt, "This build has no update feed."};
}

UpdateAvailabilityCoordinator::UpdateAvailabilityCoordinator(Clock& clock, AppLogger logger)
    : clock_(clock), logger_(std::move(logger)), updater_(std::make_shared<NullUpdater>()) {}

// Joins the thread while the members that its loop uses still exist.
UpdateAvailabilityCoordinator::~UpdateAvailabilityCoordinator() { stopProbing(); }

void UpdateAvailabilityCoordinator::setUpdater(std::shared_ptr<Updater> updater) {
    std::lock_guard lock(mutex_);
    updater_ = std::move(updater);
}

void UpdateAvailabilityCoordinator::didFindValidUpdate(const AvailableUpdate& update) {
    available_.set(update);
    logger_.info("Appcast: update available — " + update.version);
}

void UpdateAvailabilityCoordinator::didNotFindUpdate() {
    if (available_.get()) logger_.info("Appcast: no newer version — clearing badge");
    available_.set(std::nullopt);
}

UpdateCheckOutcome UpdateAvailabilityCoordinator::probeNow(std::stop_token stop) {
    std::shared_ptr<Updater> updater;
    {
        // Only the pointer is copied under the lock. The probe can then take long without blocking
        // setUpdater, and a replaced updater stays alive until its probe ends.
        std::lock_guard lock(mutex_);
        updater = updater_;
    }
    if (!updater) return {UpdateCheckOutcome::Kind::unsupported, std::nullopt, "No updater is set."};
    UpdateCheckOutcome outcome = updater->probe(std::move(stop));
    switch (outcome.kind) {
    case UpdateCheckOutcome::Kind::updateFound:
        if (outcome.update) didFindValidUpdate(*outcome.update);
        break;
    case UpdateCheckOutcome::Kind::noUpdate: didNotFindUpdate(); break;
    // Neither outcome says anything about versions, so an update found earlier stays published.
    case UpdateCheckOutcome::Kind::failed:
    case UpdateCheckOutcome::Kind::unsupported: break;
    }
    return outcome;
}

void UpdateAvailabilityCoordinator::startProbing(Duration every) {
    std::lock_guard lock(loopMutex_);
    // Joining the old loop first keeps two from probing at once. This waits for a probe in
    // progress and must not run on the probe thread, which cannot join itself.
    if (probeThread_.joinable()) {
        probeThread_.request_stop();
        probeThread_.join();
    }
    probeThread_ = std::jthread([this, every](std::stop_token stop) { loop(every, stop); });
}

void UpdateAvailabilityCoordinator::stopProbing() {
    std::lock_guard lock(loopMutex_);
    if (!probeThread_.joinable()) return;
    probeThread_.request_stop();
    probeThread_.join();
}

void UpdateAvailabilityCoordinator::loop(Duration every, std::stop_token stop) {
    while (!stop.stop_requested()) {
        try {
            // The wait starts after the previous probe has ended. With an interval of 60 s and
            // probes of 5 s, probes begin at about 60 s and 125 s.
            clock_.sleepFor(every, stop);
        } catch (const CancellationError&) {
            return;
        }
        if (stop.stop_requested()) return;
        probeNow(stop);
    }
}

} // namespace kelvora
