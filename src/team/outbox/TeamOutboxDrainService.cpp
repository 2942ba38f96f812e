/*
 * Pushes queued team changes to the server from one background thread. A request, a recovery
 * signal or drainAndWait() wakes the worker, which runs a pass over the rows that are due, in the
 * order fetched. After each successful push, the local result, the row's removal and the
 * corrections to later rows are written in one transaction. A terminal failure parks the row and
 * the later rows of its entity, while a retryable one schedules another attempt and ends the pass.
 * The mutex guards the request flag and the pass counters that waiting callers watch.
 */
#include "team/outbox/TeamOutboxDrainService.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "backend/BackendAvailabilityMonitor.h"
#include "config/AppSignals.h"
#include "persistence/ModelStore.h"
#include "persistence/ScriptPresetRepositoryProtocol.h"
#include "persistence/TeamOutboxRepositoryProtocol.h"
#include "persistence/TestCaseRepositoryProtocol.h"
#include "persistence/TestFileInfoRepositoryProtocol.h"
#include "persistence/TestPlanRepositoryProtocol.h"
#include "persistence/TestSessionRepositoryProtocol.h"
#include "persistence/TestSuiteRepositoryProtocol.h"
#include "persistence/TestedApplicationRepositoryProtocol.h"
#include "support/DecodingError.h"
#include "team/IdempotencyKey.h"
#include "team/TeamApiError.h"
#include "team/outbox/OutboxPayloads.h"
#include "team/records/RecordEncodingError.h"

namespace kelvora {

namespace {

using EntityKey = std::pair<std::string, Uuid>;

// The type is part of the key, so rows of different entity types never hold each other back, even
// with equal ids.
EntityKey keyOf(const TeamOutboxMutation& row) { return {row.entityTypeRaw, row.entityId}; }

std::string describe(const std::exception& error) {
    if (const auto* api = dynamic_cast<const TeamApiError*>(&error)) return api->errorDescription();
    return error.what();
}

} // namespace

// The members are set up from deps_, as the parameter has been moved from by then. The worker
// starts last, and a recovery signal arriving before that just leaves requested_ set for it to
// find.
TeamOutboxDrainService::TeamOutboxDrainService(Dependencies dependencies)
    : deps_(std::move(dependencies)), signals_(deps_.signals ? *deps_.signals : AppSignals::shared()),
      logger_(deps_.logger) {
    recoverObserver_ = signals_.backendDidRecover.connect([this] {
        logger_.info("📤 backendDidRecover — kicking outbox drain");
        requestDrain();
    });
    worker_ = std::jthread([this](std::stop_token stop) { workerLoop(stop); });
}

// The observer goes first so that no recovery signal asks for a pass during shutdown. stopping_
// releases callers blocked in drainAndWait(), and the stop token ends the worker. The lock is let
// go before the join, because the worker needs it to finish its pass.
TeamOutboxDrainService::~TeamOutboxDrainService() {
    recoverObserver_.disconnect();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    worker_.request_stop();
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

// --- Requests ---

void TeamOutboxDrainService::requestDrain() {
    {
        std::lock_guard lock(mutex_);
        requested_ = true;
    }
    wake_.notify_all();
}

void TeamOutboxDrainService::drainAndWait() {
    std::unique_lock lock(mutex_);
    // Called on the worker itself, for instance from a handler of a signal emitted in a pass, this
    // would wait for a pass that cannot start until it returns.
    if (stopping_ || std::this_thread::get_id() == workerId_) return;
    requested_ = true;
    // The next pass to start is the first one that sees everything queued before this call.
    const std::uint64_t target = started_ + 1;
    wake_.notify_all();
    // With one pass running, started_ is 1 and finished_ 0, so the target is 2: the end of the
    // running pass does not release the caller, the end of the next one does. A finished pass does
    // not mean an empty queue, since rows may have failed or the backend may be unavailable.
    wake_.wait(lock, [&] { return finished_ >= target || stopping_; });
}

void TeamOutboxDrainService::workerLoop(std::stop_token stop) {
    {
        std::lock_guard lock(mutex_);
        workerId_ = std::this_thread::get_id();
    }
    while (true) {
        {
            std::unique_lock lock(mutex_);
            // Returns false only when a stop is asked for and no request is pending. With one
            // pending, a last pass still begins, but drain() sees the stop before it pushes a row.
            if (!wake_.wait(lock, stop, [&] { return requested_; })) return;
            // Cleared before the pass, not after, so a request made while it runs leads to another
            // pass. Several such requests merge into one.
            requested_ = false;
            ++started_;
        }
        drain(stop);
        {
            std::lock_guard lock(mutex_);
            ++finished_;
        }
        wake_.notify_all();
    }
}

// --- Classification ---

bool TeamOutboxDrainService::isTerminalPushError(const std::exception& error) {
    if (const auto* api = dynamic_cast<const TeamApiError*>(&error)) {
        switch (api->kind()) {
        case TeamApiError::Case::networkError:
            return false;
        // A 4xx is final except for 408 (timeout) and 429 (too many requests), which can succeed
        // later. So 422 parks the row, while 429 and 503 are retried.
        case TeamApiError::Case::serverError: {
            const int status = api->status();
            return status >= 400 && status < 500 && status != 408 && status != 429;
        }
        default:
            return true;
        }
    }
    // A payload that does not decode, or cannot be sent, fails the same way every time.
    return dynamic_cast<const DecodingError*>(&error) != nullptr ||
           dynamic_cast<const RecordEncodingError*>(&error) != nullptr;
}

// Doubles from 5 seconds: attempts 1, 2 and 3 give 5, 10 and 20, attempt 6 gives 160, and attempt
// 7 would give 320 but is capped at 300. Attempts count from 1.
double TeamOutboxDrainService::retryDelaySeconds(std::int64_t attempts) {
    const double delay = 5.0 * std::pow(2.0, static_cast<double>(attempts - 1));
    return std::min(delay, 300.0);
}

// --- The pass ---

int TeamOutboxDrainService::drain(std::stop_token stop) {
    if (deps_.availabilityMonitor && !deps_.availabilityMonitor->isUsable()) {
        logger_.debug("📤 drain skipped — backend unavailable");
        return 0;
    }
    // A call that finds a pass running returns 0 at once. The guard is created after this test so
    // that the refused call does not clear the flag of the running pass.
    if (draining_.exchange(true)) return 0;
    struct Clear {
        std::atomic<bool>& flag;
        ~Clear() { flag = false; }
    } clear{draining_};

    std::vector<TeamOutboxMutation> rows;
    try {
        // Every row, so that a waiting or parked row holds back the later rows of its entity.
        rows = deps_.outboxRepository.fetchDue(TimePoint::max());
    } catch (const std::exception& e) {
        logger_.error(std::string("📤 drain — fetchEligible failed: ") + describe(e));
        return 0;
    }

    const TimePoint now = deps_.clock.now();
    // The pointers lead into rows, which must not change while this map is in use.
    std::map<EntityKey, const TeamOutboxMutation*> heldBack; // the first row that is not due
    std::vector<TeamOutboxMutation> snapshot;
    std::map<EntityKey, std::string> parkedEntities; // entity -> why its earlier row was parked
    for (const auto& row : rows) {
        const auto key = keyOf(row);
        if (!row.isDue(now)) {
            heldBack.emplace(key, &row);
            continue;
        }
        // If a row of an entity waits until 12:05, its later rows are skipped too, even when due,
        // so changes are not sent out of order. If that row is parked instead, the later ones
        // enter the snapshot only to be parked with the same error.
        if (const auto blocker = heldBack.find(key); blocker != heldBack.end()) {
            if (!blocker->second->isParked()) continue; // waits with it
            parkedEntities.emplace(key, blocker->second->lastError.value_or(""));
        }
        snapshot.push_back(row);
    }
    if (snapshot.empty()) return 0;

    const std::size_t total = snapshot.size();
    logger_.info("📤 drain — " + std::to_string(total) + " eligible mutation(s)");

    // Counts the rows dealt with, parked ones included. If the third of five rows fails in a
    // retryable way, it becomes 2, the signal carries 2, and rows four and five stay untouched for
    // a later pass.
    std::size_t handled = total;
    for (std::size_t i = 0; i < total; ++i) {
        if (stop.stop_requested()) {
            handled = i;
            break;
        }
        auto& row = snapshot[i];
        if (const auto parked = parkedEntities.find(keyOf(row)); parked != parkedEntities.end()) {
            markTerminalFailure(row, parked->second);
            continue;
        }
        try {
            pushAndSettle(snapshot, i, stop);
        } catch (const std::exception& e) {
            pendingIdRemap_.reset();
            pendingRebase_.reset();
            // A push that fails while stopping is not charged to the row: no attempt is counted
            // and no delay is set.
            if (stop.stop_requested()) {
                handled = i;
                break;
            }
            const std::string description = describe(e);
            if (isTerminalPushError(e)) {
                markTerminalFailure(row, description);
                parkedEntities.emplace(keyOf(row), description);
                continue;
            }
            recordRetry(row, description);
            handled = i;
            break;
        }
    }

    if (handled >= 1) signals_.teamSyncDidComplete.emit(static_cast<int>(handled));
    return static_cast<int>(handled);
}

void TeamOutboxDrainService::pushAndSettle(std::vector<TeamOutboxMutation>& snapshot, std::size_t index,
                                           std::stop_token stop) {
    // A copy, because the snapshot's entry may be changed by failure handling, and the push and
    // the removal need the row as it was queued.
    const TeamOutboxMutation row = snapshot[index];
    pendingIdRemap_.reset();
    pendingRebase_.reset();
    Settle settle;
    {
        // The key is the row's id, which stays the same across attempts, so a repeated push of
        // this row carries the same key. The scope covers just the push.
        IdempotencyKeyScope key(row.id.toString());
        settle = push(row, stop);
    }

    // The settle, the row's removal and the rewrite of the later rows commit together.
    std::vector<TeamOutboxMutation> later(snapshot.begin() + static_cast<std::ptrdiff_t>(index) + 1, snapshot.end());
    std::optional<IdRemap> remap;
    const int remapped = deps_.store.write([&](auto&) {
        settle();
        // Read after settle(), which can still set it, and kept in a local because the member is
        // reset before the log line below.
        remap = pendingIdRemap_;
        const int count = rewriteLaterRows(later);
        deps_.outboxRepository.remove(row);
        return count;
    });
    std::copy(later.begin(), later.end(), snapshot.begin() + static_cast<std::ptrdiff_t>(index) + 1);
    pendingIdRemap_.reset();
    pendingRebase_.reset();

    if (remapped > 0 && remap)
        logger_.info("📤 drain — remapped " + std::to_string(remapped) + " queued mutation(s) from " +
                     remap->old.toString() + " to " + remap->replacement.toString());
    logger_.info("📤 drain — pushed " + row.operationRaw + " " + row.entityTypeRaw + " " + row.entityId.toString());
}

// Adjusts queued rows to what the server just answered: a replaced entity id, a new version, or
// both. Only changed rows are saved, and the result counts id replacements alone.
int TeamOutboxDrainService::rewriteLaterRows(std::vector<TeamOutboxMutation>& later) {
    int remapped = 0;
    for (auto& row : later) {
        bool changed = false;
        if (pendingIdRemap_ && row.entityId == pendingIdRemap_->old &&
            row.entityTypeRaw == pendingIdRemap_->entityTypeRaw) {
            row.entityId = pendingIdRemap_->replacement;
            ++remapped;
            changed = true;
        }
        if (pendingRebase_ && row.entityId == pendingRebase_->entityId &&
            row.entityTypeRaw == pendingRebase_->entityTypeRaw &&
            row.operation() == TeamOutboxOperation::update) {
            // Two queued edits may both carry version 3. Once the first returns version 4, the
            // second is moved to 4 here, or it would be sent with a version that the server has
            // already left behind.
            if (auto payload = outbox::rebasedUpdatePayload(row, pendingRebase_->sent, pendingRebase_->returned)) {
                row.payloadJSON = std::move(*payload);
                changed = true;
            }
        }
        if (changed) deps_.outboxRepository.save(row);
    }
    return remapped;
}

// The attempt is counted before the delay is computed, so a first failure waits 5 seconds. The row
// is the snapshot's own entry and is changed even if the save fails.
void TeamOutboxDrainService::recordRetry(TeamOutboxMutation& row, const std::string& description) {
    row.attempts += 1;
    row.lastError = description;
    const double delay = retryDelaySeconds(row.attempts);
    row.nextRetryAt = deps_.clock.now() + std::chrono::duration_cast<Duration>(std::chrono::duration<double>(delay));
    try {
        deps_.outboxRepository.save(row);
    } catch (const std::exception&) {
        // The row stays due; the next pass tries it again.
    }
    logger_.warning("📤 drain — retryable failure on " + row.operationRaw + " " + row.entityId.toString() +
                    " (attempt " + std::to_string(row.attempts) + ", next in " +
                    std::to_string(static_cast<long long>(delay)) + "s): " + description);
}

// Parks the row by moving its retry time to the distant future and marks the entity as failed. The
// row remains stored with its error, which a later pass hands on to newer rows of the same entity.
void TeamOutboxDrainService::markTerminalFailure(TeamOutboxMutation& row, const std::string& description) {
    logger_.error("📤 drain — terminal failure on " + row.operationRaw + " " + row.entityId.toString() + ": " +
                  description);
    row.lastError = description;
    row.nextRetryAt = TeamOutboxMutation::distantFuture();
    setEntitySyncState(EntitySyncState::failed, row);
    try {
        deps_.outboxRepository.save(row);
    } catch (const std::exception&) {
        // Ignored: the row is tried again by a later pass.
    }
}

// Best effort: an absent optional repository is skipped and exceptions are swallowed, so the
// caller still gets to save its row.
void TeamOutboxDrainService::setEntitySyncState(EntitySyncState state, const TeamOutboxMutation& row) {
    const Uuid& id = row.entityId;
    try {
        switch (row.entityType().value_or(TeamOutboxEntityType::testedApplication)) {
        case TeamOutboxEntityType::testFileInfo:
            outbox::writeSyncState(deps_.testFileInfoRepository, id, state);
            break;
        case TeamOutboxEntityType::testCase:
            outbox::writeSyncState(deps_.testCaseRepository, id, state);
            break;
        case TeamOutboxEntityType::testSuite:
            if (auto* repo = deps_.testSuiteRepository) repo->updateSyncState(id, state);
            break;
        case TeamOutboxEntityType::scriptPreset:
            if (auto* repo = deps_.scriptPresetRepository) repo->updateSyncState(id, state);
            break;
        case TeamOutboxEntityType::testPlan:
            if (auto* repo = deps_.testPlanRepository) repo->updateSyncState(id, state);
            break;
        case TeamOutboxEntityType::testSession:
            outbox::writeSyncState(deps_.testSessionRepository, id, state);
            break;
        case TeamOutboxEntityType::testedApplication:
            outbox::writeSyncState(&deps_.applicationRepository, id, state);
            break;
        }
    } catch (const std::exception&) {
        // Ignored: the entity may be gone.
    }
}

void TeamOutboxDrainService::noteRebase(const TeamOutboxMutation& row, std::int64_t sent, std::int64_t returned) {
    // An unchanged version needs no rewrite of later rows. Otherwise the note lasts until
    // pushAndSettle() has applied it or the failure path drops it.
    if (sent != returned) pendingRebase_ = VersionRebase{row.entityTypeRaw, row.entityId, sent, returned};
}

} // namespace kelvora
