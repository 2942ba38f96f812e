#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "support/AppLogger.h"
#include "support/Clock.h"
#include "support/Signal.h"
#include "team/records/TestSessionRecords.h"

namespace kelvora {

class AppSignals;
class BackendAvailabilityMonitor;
class ModelStore;
class NotesSyncing;
class TeamApiClientProtocol;
class TeamOutboxDraining;
class UserDefaults;

// What sign-out holds of the sync service.
class TeamSyncStopping {
public:
    virtual ~TeamSyncStopping() = default;
    virtual void stopAndWait() = 0;
};

// Keeps the local copy of the organization's catalogue in step with the backend: a loop on a
// thread of its own runs one cycle at once and another `interval` after the end of each. A
// cycle pushes local work (notes, then one outbox pass), pulls the changes since the stored
// cursor page by page, lets the notes catch up and announces how many entities changed.
//
// The cursor lives in the model store and is written in the transaction of the page that ends
// a pull, so it never outlives the rows it describes. Public members are safe from any thread.
class TeamSyncService final : public TeamSyncStopping {
public:
    using TrackEvent = std::function<void(const std::string& featureName)>;

    struct Dependencies {
        TeamApiClientProtocol& apiClient;
        ModelStore& store;
        UserDefaults& defaults;
        Clock& clock;
        BackendAvailabilityMonitor* availabilityMonitor = nullptr;
        TeamOutboxDraining* outboxDrain = nullptr;
        NotesSyncing* notesEngine = nullptr; // none: the cycle syncs no notes
        TrackEvent trackFeatureUsed;         // records the "feature_used" event
        AppSignals* signals = nullptr;       // AppSignals::shared() when none
        AppLogger logger{"TeamSyncService"};
    };

    static constexpr std::int64_t pageLimit = 200;
    static constexpr int maxPages = 100;
    static constexpr int notOrgMemberThreshold = 3;
    static constexpr const char* cursorDefaultsKey = "teamSync.serverCursorISO";
    static constexpr const char* legacyTimestampDefaultsKey = "teamSync.lastSyncTimestamp";

    // Reads the stored cursor; a store without one adopts the earlier user-defaults keys once
    // and removes them. Starts nothing.
    explicit TeamSyncService(Dependencies dependencies);
    ~TeamSyncService() override; // stops the loop and joins it
    TeamSyncService(const TeamSyncService&) = delete;
    TeamSyncService& operator=(const TeamSyncService&) = delete;

    // --- Loop ---
    // Replaces a running loop.
    void startPeriodicSync(double intervalSeconds);
    // Asks the loop to stop without waiting; the running cycle stops at its next check.
    void stopPeriodicSync();
    // Stops the loop, cancels the page request in flight and returns once the thread ended.
    void stopAndWait() override;
    bool isLoopRunning() const;

    // One cycle on the calling thread; never throws. The loop calls it; a second cycle while
    // one runs is skipped.
    void runSyncCycle(std::stop_token stop = {});

    // --- Other entries ---
    // Stores the sessions of a server search page and announces them.
    void applySearchedSessions(const std::vector<TestSessionDTO>& sessions);
    // The membership check after a failed cycle.
    void handleNotOrgMember(const std::exception& error);
    // Stops the loop and forgets the cursor, so the next start pulls everything.
    void resetSyncState();
    // Stores a cursor in its own transaction.
    void persistServerCursor(const std::string& cursor);
    // Called once by the composition root: a forced silent session refresh.
    void setOnForceSessionRefresh(std::function<void()> callback);

    // --- State ---
    bool isSyncing() const { return syncing_.load(); }
    std::optional<std::string> serverCursorISO() const;
    int consecutiveNotOrgMember() const;
    bool didForceRefreshForNotOrgMember() const;

    Signal<bool> isSyncingChanged;
    // Local time at which the last cycle finished its pull.
    ObservableValue<std::optional<TimePoint>> lastSyncTimestamp;
    // Description of the error that ended the last cycle.
    ObservableValue<std::optional<std::string>> syncError;
    // The backend refuses the user as a member; cleared from outside only.
    ObservableValue<bool> teamAccessRevoked{false};
    // A cycle completed its pull normally since construction or the last reset.
    ObservableValue<bool> syncComplete{false};

private:
    struct PullOutcome;

    void loop(std::stop_token stop, Duration interval);
    void setSyncing(bool value);
    PullOutcome pull(const std::optional<std::string>& startCursor, std::stop_token stop);
    void complete(const PullOutcome& outcome, const std::optional<std::string>& startCursor, SteadyTime start,
                  int noteEdits, int noteDeletions, std::stop_token stop);
    void fail(const std::exception& error, const std::string& sinceText, SteadyTime start);
    // Joins the loops asked to stop, but never the calling thread's own.
    void joinStoppedLoops();
    double secondsSince(SteadyTime start) const;

    Dependencies deps_;
    std::unique_ptr<NotesSyncing> ownNotes_;
    NotesSyncing& notes_;
    AppSignals& signals_;
    AppLogger logger_;

    std::atomic<bool> syncing_{false};

    mutable std::mutex stateMutex_;
    int consecutiveNotOrgMember_ = 0;
    bool didForceRefresh_ = false;
    std::function<void()> onForceSessionRefresh_;

    mutable std::mutex loopMutex_;
    std::jthread loop_;
    std::vector<std::jthread> stopped_;
};

} // namespace kelvora
