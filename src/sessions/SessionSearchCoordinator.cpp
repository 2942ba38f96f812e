#include "sessions/SessionSearchCoordinator.h"

#include <utility>

#include "support/DateTime.h"
#include "support/KelvoraError.h"

namespace kelvora {

namespace {

// Hits of a page in its order; an item whose creation time is empty or not an ISO-8601
// date-time (with or without fractional seconds) gives none.
std::vector<SessionSearchHit> hitsOf(const std::vector<TestSessionDTO>& items) {
    std::vector<SessionSearchHit> hits;
    hits.reserve(items.size());
    for (const auto& item : items) {
        if (item.createdAt.empty()) continue;
        if (const auto createdAt = parseIso8601(item.createdAt)) hits.push_back({item.id, *createdAt});
    }
    return hits;
}

} // namespace

SessionSearchCoordinator::SessionSearchCoordinator(Dependencies deps)
    : deps_(std::move(deps)), pump_([this](std::stop_token stop) { pumpMain(stop); }) {}

SessionSearchCoordinator::~SessionSearchCoordinator() {
    {
        std::lock_guard lock(mutex_);
        stopJobLocked();
    }
    pump_.request_stop();
    wake_.notify_all();
    if (pump_.joinable()) pump_.join();
}

void SessionSearchCoordinator::setLocalMatches(LocalMatches localMatches) {
    std::lock_guard lock(mutex_);
    localMatches_ = std::move(localMatches);
}

void SessionSearchCoordinator::start(const SessionSearchRequest& request) {
    const bool complete = deps_.isSyncComplete && deps_.isSyncComplete();
    const auto mode = complete ? SessionSearchState::Mode::localComplete : SessionSearchState::Mode::serverHybrid;
    const auto local = localHits(request);
    {
        std::lock_guard lock(mutex_);
        stopJobLocked();
        const auto epoch = ++epochCounter_;
        lastRequest_ = request;
        active_ = true;
        SessionSearchState fresh(epoch, mode);
        fresh.mergeHits(local);
        fresh.localLoaded = true;
        state_ = std::move(fresh);
        publishLocked(true);
        if (mode == SessionSearchState::Mode::serverHybrid) scheduleLocked(request, epoch);
    }
    wake_.notify_all();
    deliver();
}

void SessionSearchCoordinator::cancel() {
    {
        std::lock_guard lock(mutex_);
        stopJobLocked();
        active_ = false;
        lastRequest_.reset();
        deliveries_.push(Publication{std::set<Uuid>{}, std::nullopt, false});
    }
    deliver();
}

void SessionSearchCoordinator::refreshLocalMatches() {
    std::optional<SessionSearchRequest> request;
    std::int64_t epoch = 0;
    {
        std::lock_guard lock(mutex_);
        if (!active_ || !lastRequest_) return;
        request = lastRequest_;
        epoch = state_.epoch;
    }
    const auto local = localHits(*request);
    {
        std::lock_guard lock(mutex_);
        // A search started or ended meanwhile has its own local matches.
        if (!active_ || state_.epoch != epoch) return;
        state_.mergeHits(local);
        state_.localLoaded = true;
        publishLocked();
    }
    deliver();
}

void SessionSearchCoordinator::resumeAfterReconnect() {
    {
        std::lock_guard lock(mutex_);
        if (!active_ || !lastRequest_ || state_.mode != SessionSearchState::Mode::serverHybrid ||
            !state_.serverOffline || state_.serverExhausted)
            return;
        stopJobLocked();
        scheduleLocked(*lastRequest_, state_.epoch);
    }
    wake_.notify_all();
}

SessionSearchState SessionSearchCoordinator::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

std::optional<SessionSearchRequest> SessionSearchCoordinator::lastRequest() const {
    std::lock_guard lock(mutex_);
    return lastRequest_;
}

std::int64_t SessionSearchCoordinator::epochCounter() const {
    std::lock_guard lock(mutex_);
    return epochCounter_;
}

void SessionSearchCoordinator::pumpMain(std::stop_token threadStop) {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            if (!wake_.wait(lock, threadStop, [this] { return pending_.has_value(); })) return;
            job = std::move(*pending_);
            pending_.reset();
        }
        runPump(job);
    }
}

void SessionSearchCoordinator::runPump(const Job& job) {
    try {
        deps_.clock.sleepFor(firstPageDelay, job.stop);
    } catch (const CancellationError&) {
        return;
    }
    for (int pages = 0;; ++pages) {
        std::optional<SessionSearchCursorDTO> cursor;
        std::optional<std::string> startedAt;
        {
            std::lock_guard lock(mutex_);
            if (job.stop.stop_requested() || state_.epoch != job.epoch || state_.serverExhausted) return;
            cursor = state_.serverCursor;
            startedAt = state_.searchStartedAt;
        }
        if (pages >= maxPagesPerRun) return;
        if (!deps_.isBackendUsable || !deps_.isBackendUsable()) {
            markServerOffline(job);
            return;
        }

        SearchTestSessionResponseDTO page;
        try {
            page = deps_.serverPage(job.request, cursor, startedAt, pageLimit, job.stop);
        } catch (...) {
            // The reason stays unsaid; the footer tells the search went offline.
            markServerOffline(job);
            return;
        }
        if (!isCurrent(job)) return;
        if (deps_.upsert) {
            try {
                deps_.upsert(page.items);
            } catch (...) {
                // The store logs its own failure; the hits still count.
            }
        }
        if (!isCurrent(job)) return;

        const auto hits = hitsOf(page.items);
        {
            std::lock_guard lock(mutex_);
            if (job.stop.stop_requested() || state_.epoch != job.epoch) return;
            if (!state_.searchStartedAt) state_.searchStartedAt = page.searchStartedAt;
            state_.serverOffline = false;
            state_.mergeHits(hits);
            if (page.nextCursor) state_.serverCursor = page.nextCursor;
            state_.serverExhausted = !page.hasMore;
            publishLocked();
        }
        deliver();
    }
}

bool SessionSearchCoordinator::isCurrent(const Job& job) const {
    std::lock_guard lock(mutex_);
    return !job.stop.stop_requested() && state_.epoch == job.epoch;
}

void SessionSearchCoordinator::markServerOffline(const Job& job) {
    {
        std::lock_guard lock(mutex_);
        // A stopped loop belongs to a search that was cancelled or superseded.
        if (job.stop.stop_requested() || state_.epoch != job.epoch) return;
        state_.serverOffline = true;
        publishLocked();
    }
    deliver();
}

std::vector<SessionSearchHit> SessionSearchCoordinator::localHits(const SessionSearchRequest& request) const {
    LocalMatches localMatches;
    {
        std::lock_guard lock(mutex_);
        localMatches = localMatches_;
    }
    return localMatches ? localMatches(request) : std::vector<SessionSearchHit>{};
}

void SessionSearchCoordinator::stopJobLocked() {
    jobStop_.request_stop();
    pending_.reset();
}

void SessionSearchCoordinator::scheduleLocked(const SessionSearchRequest& request, std::int64_t epoch) {
    jobStop_ = std::stop_source();
    pending_ = Job{request, epoch, jobStop_.get_token()};
}

void SessionSearchCoordinator::publishLocked(std::optional<bool> active) {
    std::set<Uuid> matched(state_.orderedIds.begin(), state_.orderedIds.end());
    deliveries_.push(Publication{std::move(matched), state_.uiState(), active});
}

void SessionSearchCoordinator::deliver() {
    deliveries_.drain([this](const Publication& p) {
        if (p.matched) matchedIds.set(*p.matched);
        if (p.ui) uiState.set(*p.ui);
        if (p.active) isActive.set(*p.active);
    });
}

} // namespace kelvora
