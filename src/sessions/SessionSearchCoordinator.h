#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "domain/SessionSearchCursorDTO.h"
#include "domain/SessionSearchHit.h"
#include "domain/SessionSearchRequest.h"
#include "domain/SessionSearchState.h"
#include "support/Clock.h"
#include "support/OrderedDelivery.h"
#include "support/Signal.h"
#include "support/Uuid.h"
#include "team/records/SyncRecords.h"
#include "team/records/TestSessionRecords.h"

namespace kelvora {

// The search of the sessions list in two places at once: it answers at once with the local
// matches and, while the team sync has not pulled the whole catalogue, pages through the
// backend's session search on its own pump thread, stores every page and merges its hits.
//
// Threads: every operation may be called from any thread and returns at once; none waits for
// a page. A new start or a cancel stops the request in flight through its stop token. The page
// loop checks the search's epoch after every blocking call, so an older search's page is
// dropped before it is stored, and not merged when it was superseded while being stored.
// The observables change on the thread that changed the search, in order.
class SessionSearchCoordinator {
public:
    // One page of the backend's search: the request, the cursor of the previous page, the
    // backend's start time of the search, the page size. Throws on any failure.
    using ServerPage = std::function<SearchTestSessionResponseDTO(
        const SessionSearchRequest&, const std::optional<SessionSearchCursorDTO>&, const std::optional<std::string>&,
        std::int64_t, std::stop_token)>;
    // Stores a page's sessions locally.
    using Upsert = std::function<void(const std::vector<TestSessionDTO>&)>;
    // The hits among the sessions loaded locally.
    using LocalMatches = std::function<std::vector<SessionSearchHit>(const SessionSearchRequest&)>;

    struct Dependencies {
        ServerPage serverPage;
        Upsert upsert;
        std::function<bool()> isBackendUsable; // the backend's availability is online
        std::function<bool()> isSyncComplete;  // a pull cycle has read the server's changes to the end
        Clock& clock;
    };

    static constexpr std::int64_t pageLimit = 50;
    static constexpr int maxPagesPerRun = 1000;
    static constexpr Duration firstPageDelay = std::chrono::milliseconds(300);

    explicit SessionSearchCoordinator(Dependencies deps);
    // Stops the page in flight and joins the pump thread.
    ~SessionSearchCoordinator();
    SessionSearchCoordinator(const SessionSearchCoordinator&) = delete;
    SessionSearchCoordinator& operator=(const SessionSearchCoordinator&) = delete;

    // Until set, there are no local matches.
    void setLocalMatches(LocalMatches localMatches);

    // Begins a new search (a new epoch, the hits of the local matches) and, unless the team
    // sync is complete, its page loop after firstPageDelay.
    void start(const SessionSearchRequest& request);
    // Ends the search: not active, no matches; the state stays as it was.
    void cancel();
    // Merges the local matches of the current search again (hits are only added).
    void refreshLocalMatches();
    // Continues a server search that stopped for lack of the backend, after the last page it
    // received, with the same start time.
    void resumeAfterReconnect();

    SessionSearchState state() const;
    std::optional<SessionSearchRequest> lastRequest() const;
    std::int64_t epochCounter() const;

    ObservableValue<bool> isActive{false};
    ObservableValue<SessionSearchState::UIState> uiState{SessionSearchState::UIState::loading};
    // The ids of state().orderedIds, as a set.
    ObservableValue<std::set<Uuid>> matchedIds{};

private:
    struct Job {
        SessionSearchRequest request;
        std::int64_t epoch = 0;
        std::stop_token stop;
    };
    struct Publication {
        std::optional<std::set<Uuid>> matched;
        std::optional<SessionSearchState::UIState> ui;
        std::optional<bool> active;
    };

    void pumpMain(std::stop_token threadStop);
    void runPump(const Job& job);
    bool isCurrent(const Job& job) const;
    void markServerOffline(const Job& job);
    std::vector<SessionSearchHit> localHits(const SessionSearchRequest& request) const;
    void stopJobLocked();
    void scheduleLocked(const SessionSearchRequest& request, std::int64_t epoch);
    void publishLocked(std::optional<bool> active = std::nullopt);
    void deliver();

    Dependencies deps_;
    mutable std::mutex mutex_;
    std::condition_variable_any wake_;
    LocalMatches localMatches_;
    SessionSearchState state_{};
    std::optional<SessionSearchRequest> lastRequest_;
    std::int64_t epochCounter_ = 0;
    bool active_ = false;
    std::stop_source jobStop_;
    std::optional<Job> pending_;
    OrderedDelivery<Publication> deliveries_;
    std::jthread pump_; // last: started once the rest is in place
};

} // namespace kelvora
