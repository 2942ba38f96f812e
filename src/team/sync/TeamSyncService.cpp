#include "team/sync/TeamSyncService.h"

#include <cxxabi.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <typeinfo>

#include "backend/BackendAvailabilityMonitor.h"
#include "config/AppSignals.h"
#include "persistence/ModelStore.h"
#include "support/DateTime.h"
#include "support/KelvoraError.h"
#include "support/UserDefaults.h"
#include "team/TeamApiClientProtocol.h"
#include "team/TeamApiError.h"
#include "team/records/ISO8601Date.h"
#include "team/sync/NotesSyncing.h"
#include "team/sync/TeamOutboxDraining.h"
#include "team/sync/TeamSyncCursorStore.h"
#include "team/sync/TeamSyncPageApplier.h"

namespace kelvora {

namespace {

// Stands in when the owner hands in no notes engine: the cycle then has no notes to sync.
class NoNotesSync final : public NotesSyncing {
public:
    int pushTombstones(std::stop_token) override { return 0; }
    int pushEdits(std::stop_token) override { return 0; }
    std::vector<Uuid> checkNotes(const RevisionSignals&) override { return {}; }
    NotesReconcileCounts reconcileApps(const std::vector<Uuid>&, const RevisionSignals&, std::stop_token) override {
        return {};
    }
};

std::string twoDecimals(double seconds) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", seconds);
    return buffer;
}

// A floating-point number as the platform prints it by default: 20 as "20.0", 0.5 as "0.5".
std::string defaultNumberText(double value) {
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e16) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.1f", value);
        return buffer;
    }
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string orNil(const std::optional<std::string>& text) { return text ? *text : std::string("nil"); }

std::string sinceText(const std::optional<std::string>& since) { return since ? *since : "nil (full pull)"; }

// The name of the error's type, without its namespace.
std::string typeName(const std::exception& error) {
    const char* mangled = typeid(error).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                      std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    if (const auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}

std::string countsText(const UpsertCounts& c) {
    return std::to_string(c.total()) + " (" + std::to_string(c.created) + " new, " + std::to_string(c.updated) +
           " updated)";
}

// Whether `nextSince` moves the pull past `since`.
bool advances(const std::optional<std::string>& since, const std::string& nextSince) {
    const auto next = parseISO8601Date(nextSince);
    if (!next) return false;
    if (!since) return true;
    const auto previous = parseISO8601Date(since);
    return !previous || *next > *previous;
}

std::string listCount(std::size_t n) { return std::to_string(n); }

template <class T>
std::size_t sizeOf(const std::optional<std::vector<T>>& list) {
    return list ? list->size() : 0;
}

std::string receivedLine(int number, double seconds, const SyncResponseDTO& p) {
    std::size_t artifacts = 0;
    for (const auto& s : p.testSessions) artifacts += sizeOf(s.artifacts);
    const std::string hasMore = p.hasMore ? (*p.hasMore ? "true" : "false") : "nil";
    return "📥 Sync page #" + std::to_string(number) + " received in " + twoDecimals(seconds) +
           "s — applications=" + listCount(p.applications.size()) + ", testCases=" + listCount(p.testCases.size()) +
           ", testFileInfos=" + listCount(p.testFileInfos.size()) + ", presets=" + listCount(p.presets.size()) +
           ", testSessions=" + listCount(p.testSessions.size()) + ", testSuites=" + listCount(sizeOf(p.testSuites)) +
           ", testPlans=" + listCount(sizeOf(p.testPlans)) + ", changeRecords=" + listCount(p.changeRecords.size()) +
           ", notesRevisions=" + listCount(sizeOf(p.notesRevisions)) + ", artifactSummaries=" + listCount(artifacts) +
           ", hasMore=" + hasMore + ", nextSince=" + orNil(p.nextSince) + ", syncTimestamp=" + orNil(p.syncTimestamp);
}

} // namespace

struct TeamSyncService::PullOutcome {
    int pages = 0;
    bool completedNormally = false;
    std::optional<std::string> storedCursor; // written with the last page, if any
    TeamSyncPageCounts counts;
    NotesSyncing::RevisionSignals signals;
};

TeamSyncService::TeamSyncService(Dependencies dependencies)
    : deps_(std::move(dependencies)),
      ownNotes_(deps_.notesEngine ? nullptr : std::make_unique<NoNotesSync>()),
      notes_(deps_.notesEngine ? *deps_.notesEngine : *ownNotes_),
      signals_(deps_.signals ? *deps_.signals : AppSignals::shared()), logger_(deps_.logger) {
    auto& defaults = deps_.defaults;
    if (defaults.contains(cursorDefaultsKey) || defaults.contains(legacyTimestampDefaultsKey)) {
        std::optional<std::string> legacy = defaults.string(cursorDefaultsKey);
        if (!legacy) {
            if (const auto seconds = defaults.number(legacyTimestampDefaultsKey))
                legacy = formatISO8601FractionalDate(fromUnixSeconds(*seconds - 1.0));
        }
        try {
            deps_.store.write([&](SQLite::Database& db) {
                if (legacy && !TeamSyncCursorStore::read(db)) TeamSyncCursorStore::write(db, *legacy);
            });
            defaults.remove(cursorDefaultsKey);
            defaults.remove(legacyTimestampDefaultsKey);
        } catch (const std::exception& e) {
            logger_.error(std::string("💾 could not adopt the earlier sync cursor: ") + e.what());
        }
    }
}

TeamSyncService::~TeamSyncService() {
    {
        std::lock_guard lock(loopMutex_);
        if (loop_.joinable()) stopped_.push_back(std::move(loop_));
    }
    joinStoppedLoops();
}

// --- Loop ---

void TeamSyncService::startPeriodicSync(double intervalSeconds) {
    stopPeriodicSync();
    logger_.info("▶️ Periodic sync starting — interval=" + defaultNumberText(intervalSeconds) +
                 "s, serverCursorISO=" + orNil(serverCursorISO()));
    const auto interval = std::chrono::duration_cast<Duration>(std::chrono::duration<double>(intervalSeconds));
    std::lock_guard lock(loopMutex_);
    loop_ = std::jthread([this, interval](std::stop_token stop) { loop(stop, interval); });
}

void TeamSyncService::stopPeriodicSync() {
    bool had = false;
    {
        std::lock_guard lock(loopMutex_);
        if (loop_.joinable()) {
            loop_.request_stop();
            stopped_.push_back(std::move(loop_));
            had = true;
        }
    }
    if (had) logger_.info("⏹️ Periodic sync stopped");
}

void TeamSyncService::stopAndWait() {
    {
        std::lock_guard lock(loopMutex_);
        if (loop_.joinable()) stopped_.push_back(std::move(loop_));
    }
    joinStoppedLoops();
    logger_.info("⏹️ Periodic sync stopped (awaited in-flight cycle)");
}

bool TeamSyncService::isLoopRunning() const {
    std::lock_guard lock(loopMutex_);
    return loop_.joinable();
}

void TeamSyncService::joinStoppedLoops() {
    std::vector<std::jthread> threads;
    {
        std::lock_guard lock(loopMutex_);
        threads.swap(stopped_);
    }
    std::vector<std::jthread> keep;
    for (auto& t : threads) {
        t.request_stop();
        // The loop thread itself (a revocation stopping its own loop) cannot wait for itself.
        if (t.get_id() == std::this_thread::get_id()) {
            keep.push_back(std::move(t));
            continue;
        }
        t.join();
    }
    if (!keep.empty()) {
        std::lock_guard lock(loopMutex_);
        for (auto& t : keep) stopped_.push_back(std::move(t));
    }
}

void TeamSyncService::loop(std::stop_token stop, Duration interval) {
    runSyncCycle(stop);
    while (!stop.stop_requested()) {
        try {
            deps_.clock.sleepFor(interval, stop);
        } catch (const CancellationError&) {
            break;
        }
        if (stop.stop_requested()) break;
        runSyncCycle(stop);
    }
}

// --- Cycle ---

void TeamSyncService::setSyncing(bool value) {
    if (syncing_.exchange(value) != value) isSyncingChanged.emit(value);
}

double TeamSyncService::secondsSince(SteadyTime start) const {
    return std::chrono::duration<double>(deps_.clock.elapsedSince(start)).count();
}

void TeamSyncService::runSyncCycle(std::stop_token stop) {
    if (syncing_.load()) {
        logger_.info("⏭️ Sync skipped — another cycle already in progress");
        return;
    }
    if (auto* monitor = deps_.availabilityMonitor; monitor && !monitor->availability().isUsable()) {
        const auto since = monitor->unavailableSince();
        logger_.debug("⏸️ Sync skipped — backend unavailable since " + (since ? formatIso8601(*since) : "?"));
        return;
    }
    if (syncing_.exchange(true)) {
        logger_.info("⏭️ Sync skipped — another cycle already in progress");
        return;
    }
    isSyncingChanged.emit(true);
    syncError.set(std::nullopt);
    const SteadyTime start = deps_.clock.steadyNow();
    std::optional<std::string> startCursor;
    try {
        startCursor = serverCursorISO();
    } catch (const std::exception& e) {
        logger_.error(std::string("💾 could not read the sync cursor: ") + e.what());
    }
    const std::string since = sinceText(startCursor);
    logger_.info("🔄 Sync started — since=" + since);

    int deletions = 0;
    int edits = 0;
    try {
        deletions = notes_.pushTombstones(stop);
        edits = notes_.pushEdits(stop);
    } catch (const std::exception& e) {
        logger_.error(std::string("📝 notes push failed: ") + e.what());
    }
    if (edits > 0 || deletions > 0)
        logger_.info("📝 pushed " + std::to_string(edits) + " pending authoring-notes topic(s) and " +
                     std::to_string(deletions) + " delete(s) before pulling");
    if (deps_.outboxDrain) {
        try {
            deps_.outboxDrain->drainAndWait();
        } catch (const std::exception& e) {
            logger_.error(std::string("📤 drain failed: ") + e.what());
        }
    }

    try {
        const PullOutcome outcome = pull(startCursor, stop);
        complete(outcome, startCursor, start, edits, deletions, stop);
    } catch (const CancellationError&) {
        logger_.info("🛑 Sync cancelled after " + twoDecimals(secondsSince(start)) + "s — since=" + since);
    } catch (const std::exception& e) {
        fail(e, since, start);
    } catch (...) {
        fail(KelvoraError("Unknown error"), since, start);
    }
    setSyncing(false);
}

TeamSyncService::PullOutcome TeamSyncService::pull(const std::optional<std::string>& startCursor,
                                                   std::stop_token stop) {
    PullOutcome out;
    TeamSyncPageApplier applier(deps_.store, deps_.clock, logger_);
    std::optional<std::string> since = startCursor;
    std::optional<std::string> lastGoodNextSince;
    std::optional<std::string> latestSyncTimestamp;
    if (stop.stop_requested()) throw CancellationError();
    for (int index = 0;; ++index) {
        const int number = index + 1;
        const SteadyTime requested = deps_.clock.steadyNow();
        logger_.debug("⬇️ Sync page #" + std::to_string(number) + " — requesting since=" + sinceText(since) +
                      " limit=" + std::to_string(pageLimit));
        const SyncResponseDTO page = deps_.apiClient.fetchSyncPage(since, pageLimit, stop);
        logger_.info(receivedLine(number, secondsSince(requested), page));
        if (page.syncTimestamp) latestSyncTimestamp = page.syncTimestamp;

        // The way on is known before the page is stored, so the cursor lands in its transaction.
        enum class Next { done, abort, cap, more } next;
        if (!page.hasMore.value_or(false) || !page.nextSince)
            next = Next::done;
        else if (!advances(since, *page.nextSince))
            next = Next::abort;
        else
            next = index == maxPages - 1 ? Next::cap : Next::more;

        std::optional<std::string> cursor;
        if (next == Next::done) {
            if (!latestSyncTimestamp) {
                logger_.warning("⚠️ Sync completed but server omitted syncTimestamp; falling back to local clock");
                latestSyncTimestamp = formatISO8601FractionalDate(deps_.clock.now());
            }
            cursor = latestSyncTimestamp;
        } else if (next == Next::abort) {
            cursor = lastGoodNextSince;
        } else if (next == Next::cap) {
            cursor = page.nextSince;
        }

        try {
            out.counts += applier.apply(page, cursor);
        } catch (const std::exception& e) {
            logger_.error("💾 modelContext.save() failed on page #" + std::to_string(number) + ": " + e.what());
            throw;
        }
        out.pages = number;
        if (cursor) out.storedCursor = cursor;
        logger_.debug("🏷️ sessionTags upserted: " + std::to_string(out.counts.sessionTags.created) + " new, " +
                      std::to_string(out.counts.sessionTags.updated) + " updated");
        if (page.notesRevisions)
            for (const auto& r : *page.notesRevisions) out.signals[r.appId] = r.notesRevision;

        switch (next) {
        case Next::done:
            out.completedNormally = true;
            return out;
        case Next::abort:
            logger_.error("⛔️ Sync pagination aborted on page #" + std::to_string(number) +
                          " — nextSince=" + *page.nextSince + " did not advance past since=" + orNil(since) +
                          "; cursor stays at last good value");
            if (index == maxPages - 1)
                logger_.error("⛔️ Sync pagination hit the 100-page cap — cycle aborted; cursor stays at last good "
                              "nextSince and the next cycle resumes from there");
            return out;
        case Next::cap:
            logger_.error("⛔️ Sync pagination hit the 100-page cap — cycle aborted; cursor stays at last good "
                          "nextSince and the next cycle resumes from there");
            return out;
        case Next::more:
            lastGoodNextSince = page.nextSince;
            since = page.nextSince;
            if (stop.stop_requested()) throw CancellationError();
            break;
        }
    }
}

void TeamSyncService::complete(const PullOutcome& outcome, const std::optional<std::string>& startCursor,
                               SteadyTime start, int noteEdits, int noteDeletions, std::stop_token stop) {
    NotesSyncSummary summary;
    summary.pushed = noteEdits;
    summary.deletesSettled = noteDeletions;
    try {
        const auto behind = notes_.checkNotes(outcome.signals);
        if (!behind.empty()) {
            std::string ids;
            for (const auto& id : behind) ids += (ids.empty() ? "" : " ") + id.toString().substr(0, 8);
            logger_.info("📝 notes reconcile starting — " + std::to_string(behind.size()) +
                         " application(s) behind: " + ids);
            const auto r = notes_.reconcileApps(behind, outcome.signals, stop);
            summary.downloaded = r.downloaded;
            summary.deleted = r.deleted;
            summary.appsReconciled = r.appsReconciled;
            summary.appsFailed = r.appsFailed;
            if (r.appsFailed > 0)
                logger_.warning("📝 notes reconcile — " + std::to_string(r.appsFailed) + " of " +
                                std::to_string(behind.size()) +
                                " application(s) did not land; they stay outstanding and retry next cycle");
        }
    } catch (const std::exception& e) {
        logger_.error(std::string("📝 notes reconcile failed: ") + e.what());
    }

    const std::optional<std::string> cursor = outcome.storedCursor ? outcome.storedCursor : startCursor;
    lastSyncTimestamp.set(deps_.clock.now());
    if (outcome.completedNormally) syncComplete.set(true);
    const auto& c = outcome.counts;
    const int total = c.totalProcessed();
    logger_.info("✅ Sync completed in " + twoDecimals(secondsSince(start)) + "s — pages=" +
                 std::to_string(outcome.pages) + ", totalProcessed=" + std::to_string(total) +
                 ", applications=" + countsText(c.applications) + ", testCases=" + countsText(c.testCases) +
                 ", testFileInfos=" + countsText(c.testFileInfos) + ", presets=" + countsText(c.presets) +
                 ", testSessions=" + countsText(c.testSessions) + ", testSuites=" + countsText(c.testSuites) +
                 ", testPlans=" + countsText(c.testPlans) + ", authoringNotes=" + summary.description() +
                 ", changeRecords=" + std::to_string(c.changeRecords.created) + " inserted (skipped " +
                 std::to_string(c.changeRecords.updated) + " duplicates), completedNormally=" +
                 (outcome.completedNormally ? "true" : "false") + ", nextCursor=" + orNil(cursor));
    try {
        if (deps_.trackFeatureUsed) deps_.trackFeatureUsed("team_sync");
    } catch (const std::exception& e) {
        logger_.error(std::string("could not record the sync event: ") + e.what());
    }
    if (auto* monitor = deps_.availabilityMonitor; monitor && monitor->isDetectionEnabled())
        monitor->noteBackendReachable();
    signals_.teamSyncDidComplete.emit(total);
    std::lock_guard lock(stateMutex_);
    consecutiveNotOrgMember_ = 0;
    didForceRefresh_ = false;
}

void TeamSyncService::fail(const std::exception& error, const std::string& sinceText, SteadyTime start) {
    const std::string description = error.what();
    syncError.set(description);
    if (auto* monitor = deps_.availabilityMonitor; monitor && BackendAvailabilityMonitor::isOutageError(error))
        monitor->noteBackendUnreachable("sync: " + description);
    logger_.error("❌ Sync failed after " + twoDecimals(secondsSince(start)) + "s — since=" + sinceText +
                  ", errorType=" + typeName(error) + ", error=" + description);
    handleNotOrgMember(error);
}

// --- Access loss and reset ---

void TeamSyncService::handleNotOrgMember(const std::exception& error) {
    const auto* api = dynamic_cast<const TeamApiError*>(&error);
    std::function<void()> refresh;
    {
        std::unique_lock lock(stateMutex_);
        if (!api || api->kind() != TeamApiError::Case::notOrgMember) {
            consecutiveNotOrgMember_ = 0;
            didForceRefresh_ = false;
            return;
        }
        const int count = ++consecutiveNotOrgMember_;
        lock.unlock();
        logger_.warning("🚫 Sync refused — NOT_ORG_MEMBER (" + std::to_string(count) + " of " +
                        std::to_string(notOrgMemberThreshold) + " before checking the session)");
        if (count < notOrgMemberThreshold) return;
        lock.lock();
        if (didForceRefresh_) {
            lock.unlock();
            logger_.error("🚫 NOT_ORG_MEMBER persists after a healthy refresh — stopping periodic sync");
            teamAccessRevoked.set(true);
            stopPeriodicSync();
            return;
        }
        didForceRefresh_ = true;
        refresh = onForceSessionRefresh_;
    }
    logger_.info("🚫 NOT_ORG_MEMBER streak — forcing a session refresh to tell a dead session from a lost team");
    if (refresh) {
        try {
            refresh();
        } catch (const std::exception& e) {
            logger_.error(std::string("forced session refresh failed: ") + e.what());
        }
    }
}

void TeamSyncService::resetSyncState() {
    stopPeriodicSync();
    std::optional<std::string> oldCursor;
    try {
        oldCursor = serverCursorISO();
        TeamSyncCursorStore::clear(deps_.store);
    } catch (const std::exception& e) {
        logger_.error(std::string("💾 could not clear the sync cursor: ") + e.what());
    }
    const auto oldTimestamp = lastSyncTimestamp.get();
    lastSyncTimestamp.set(std::nullopt);
    syncComplete.set(false);
    syncError.set(std::nullopt);
    deps_.defaults.remove(cursorDefaultsKey);
    deps_.defaults.remove(legacyTimestampDefaultsKey);
    logger_.info("🧹 Sync state reset — cleared serverCursorISO (was " + orNil(oldCursor) +
                 ") and lastSyncTimestamp (was " + (oldTimestamp ? formatIso8601(*oldTimestamp) : "nil") + ")");
}

void TeamSyncService::persistServerCursor(const std::string& cursor) { TeamSyncCursorStore::save(deps_.store, cursor); }

void TeamSyncService::setOnForceSessionRefresh(std::function<void()> callback) {
    std::lock_guard lock(stateMutex_);
    onForceSessionRefresh_ = std::move(callback);
}

void TeamSyncService::applySearchedSessions(const std::vector<TestSessionDTO>& sessions) {
    if (sessions.empty()) return;
    UpsertCounts counts;
    try {
        counts = TeamSyncPageApplier(deps_.store, deps_.clock, logger_).applySessions(sessions);
    } catch (const std::exception& e) {
        logger_.error(std::string("💾 applySearchedSessions save failed: ") + e.what());
        return;
    }
    signals_.teamSyncDidComplete.emit(counts.total());
}

std::optional<std::string> TeamSyncService::serverCursorISO() const { return TeamSyncCursorStore::load(deps_.store); }

int TeamSyncService::consecutiveNotOrgMember() const {
    std::lock_guard lock(stateMutex_);
    return consecutiveNotOrgMember_;
}

bool TeamSyncService::didForceRefreshForNotOrgMember() const {
    std::lock_guard lock(stateMutex_);
    return didForceRefresh_;
}

} // namespace kelvora
