#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "artifacts/download/ResolveSessionArtifactsUseCase.h"
#include "support/AppLogger.h"
#include "support/Clock.h"
#include "support/Signal.h"
#include "support/Uuid.h"

namespace kelvora {

class ArtifactDownloading;
class ArtifactPinSet;

// Brings the missing cloud artifacts of one reviewed session into the cache while the review
// is open, three at a time, keeping the review's bundle current after every batch. An outage
// is waited out (the backend's recovery, or a 5 s pause on the clock when the availability
// still reads online); other failures are counted and reported at the end. The run is a
// worker task of its own; the session is pinned against cache eviction while it runs.
// Thread-safe; observers are told on the thread that made the change.
class SessionArtifactLoader {
public:
    struct Phase {
        enum class Case { idle, downloading, waitingForServer, failed, done };
        Case kind = Case::idle;
        std::int64_t completed = 0;
        std::int64_t total = 0;
        std::string message;

        static Phase idle() { return {}; }
        static Phase downloading(std::int64_t completed, std::int64_t total) { return {Case::downloading, completed, total, {}}; }
        static Phase waitingForServer() { return {Case::waitingForServer, 0, 0, {}}; }
        static Phase failed(std::string message) { return {Case::failed, 0, 0, std::move(message)}; }
        static Phase done() { return {Case::done, 0, 0, {}}; }
        friend bool operator==(const Phase&, const Phase&) = default;
    };

    using LocalResolution = ResolveSessionArtifactsUseCase::LocalResolution;

    struct Dependencies {
        TestSession session;
        // ResolveSessionArtifactsUseCase::resolveLocally in the application.
        std::function<LocalResolution(const TestSession&)> resolveLocally;
        ArtifactDownloading& downloadUseCase;
        // EvictArtifactCacheUseCase::execute in the application.
        std::function<void(const std::optional<Uuid>& keepSession)> evict;
        std::function<bool()> isBackendAvailable;
        std::function<void(const std::string&)> noteBackendUnreachable;
        // AppSignals::backendDidRecover in the application.
        Signal<>& backendDidRecover;
        Clock& clock;
        ArtifactPinSet* pins = nullptr;
        std::int64_t maxParallel = 3;
        AppLogger logger{"SessionArtifactLoader"};
    };

    static constexpr auto outagePause = std::chrono::seconds(5);

    SessionArtifactLoader(Dependencies dependencies, const LocalResolution& resolution);
    // Stops a running load and waits for its thread.
    ~SessionArtifactLoader();
    SessionArtifactLoader(const SessionArtifactLoader&) = delete;
    SessionArtifactLoader& operator=(const SessionArtifactLoader&) = delete;

    // Starts the load run unless one is running or nothing is pending.
    void load();
    // Stops a running load and plans afresh from the local resolution's pending artifacts
    // (those that failed included); loads again when any are pending, else ends in done.
    void retry();
    // Stops the running load, if any; the state stays as it is.
    void cancel();

    Phase phase() const;
    SessionArtifactBundle bundle() const;
    std::vector<std::string> pendingScreenshotNames() const;
    std::int64_t pendingScreenshotCount() const;
    std::vector<Uuid> pendingIds() const;
    std::int64_t totalPlanned() const;
    bool isLoading() const;

    Signal<const Phase&> phaseChanged;
    Signal<const SessionArtifactBundle&> bundleChanged;
    Signal<> pendingScreenshotsChanged;
    Signal<const std::vector<Uuid>&> pendingIdsChanged;
    Signal<std::int64_t> totalPlannedChanged;
    Signal<bool> loadTaskChanged;

private:
    struct RunState {
        int failures = 0;
        std::optional<std::string> lastFailure;
        std::optional<std::string> outage;
    };

    void run(std::stop_token stop);
    void downloadBatch(const std::vector<Uuid>& batch, RunState& state, std::stop_token stop);
    void applyResult(const Uuid& id, std::exception_ptr error, RunState& state);
    // Replaces the bundle and screenshot lists; keeps in the pending list only what the
    // resolution still lists, or takes the resolution's list whole when `replan`.
    bool refreshFromResolution(bool replan);
    void waitForServer(std::stop_token stop);
    // Writes the phase unless the run was stopped (a stopped run leaves the state alone).
    bool setPhase(const Phase& phase, const std::stop_token* stop = nullptr);
    void setTotalPlanned(std::int64_t total);
    void cancelLocked(); // mutex_ held

    Dependencies deps_;
    mutable std::mutex mutex_;
    Phase phase_;
    SessionArtifactBundle bundle_;
    std::vector<std::string> pendingScreenshotNames_;
    std::int64_t pendingScreenshotCount_ = 0;
    std::vector<Uuid> pendingIds_;
    std::int64_t totalPlanned_ = 0;
    std::optional<std::jthread> loadTask_;
    std::list<std::jthread> finished_; // stopped or ended runs, joined on destruction
};

} // namespace kelvora
