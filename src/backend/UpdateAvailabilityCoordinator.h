#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

#include "support/AppLogger.h"
#include "support/Clock.h"
#include "support/Signal.h"

namespace kelvora {

// A newer version that the update feed offers.
struct AvailableUpdate {
    std::string version;
    std::optional<std::string> releaseNotesURL;

    friend bool operator==(const AvailableUpdate&, const AvailableUpdate&) = default;
};

// What one look at the update feed found.
struct UpdateCheckOutcome {
    enum class Kind {
        updateFound, // `update` holds it
        noUpdate,
        failed,      // the feed could not be read or understood; `detail` says why
        unsupported, // this build has no update feed
    };
    Kind kind = Kind::unsupported;
    std::optional<AvailableUpdate> update;
    std::string detail;
};

// The source of update information. Nothing here downloads or installs anything.
class Updater {
public:
    virtual ~Updater() = default;
    // One probe of the feed; never throws (a stop request gives failed).
    virtual UpdateCheckOutcome probe(std::stop_token stop) = 0;
};

// The updater of a build without an update feed: every probe is unsupported.
class NullUpdater final : public Updater {
public:
    UpdateCheckOutcome probe(std::stop_token) override;
};

// Publishes the newest version the feed offers as `available` (observers hear of real changes
// only) and probes the feed in the background. Thread-safe; the probe loop is one thread on
// the injected clock, its first probe one interval after startProbing.
class UpdateAvailabilityCoordinator {
public:
    explicit UpdateAvailabilityCoordinator(Clock& clock = Clock::system(),
                                           AppLogger logger = AppLogger("UpdateAvailability"));
    ~UpdateAvailabilityCoordinator(); // ends the probe loop and joins it
    UpdateAvailabilityCoordinator(const UpdateAvailabilityCoordinator&) = delete;
    UpdateAvailabilityCoordinator& operator=(const UpdateAvailabilityCoordinator&) = delete;

    // A NullUpdater until one is set.
    void setUpdater(std::shared_ptr<Updater> updater);
    std::optional<AvailableUpdate> available() const { return available_.get(); }
    Signal<const std::optional<AvailableUpdate>&>& availableChanged() { return available_.changed; }

    // Ends the running loop, if any, and starts a new one probing every `every`.
    void startProbing(Duration every);
    void stopProbing();

    // One background probe now; its outcome reaches `available` (a failure changes nothing).
    // Blocking.
    UpdateCheckOutcome probeNow(std::stop_token stop = {});
    // A check the user asked for: the same probe, with its outcome returned for display.
    UpdateCheckOutcome checkForUpdates(std::stop_token stop = {}) { return probeNow(std::move(stop)); }

    // The two outcomes that change the badge.
    void didFindValidUpdate(const AvailableUpdate& update);
    void didNotFindUpdate();

private:
    void loop(Duration every, std::stop_token stop);

    Clock& clock_;
    AppLogger logger_;
    ObservableValue<std::optional<AvailableUpdate>> available_;

    mutable std::mutex mutex_;
    std::shared_ptr<Updater> updater_;
    std::mutex loopMutex_; // one startProbing/stopProbing at a time
    std::jthread probeThread_;
};

} // namespace kelvora
