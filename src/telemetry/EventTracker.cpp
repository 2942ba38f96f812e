/*
 * Queues usage events in a repository and sends them in batches, so that recording an event does
 * not wait for the network. track writes a row; a timer drives tick, which hands flushOnce to a
 * worker thread, while flush runs the same cycle for its caller. The atomic flushing_ admits one
 * cycle at a time, mutex_ guards the dependencies and workerMutex_ the thread handle. start has to
 * come first, since track drops events until the dependencies are set.
 */
#include "telemetry/EventTracker.h"

#include <nlohmann/json.hpp>

#include "backend/HTTPRequestDecorator.h"
#include "config/BundleInfo.h"
#include "domain/QueuedEvent.h"
#include "persistence/QueuedEventRepository.h"
#include "support/Base64.h"
#include "support/DateTime.h"

namespace kelvora {

namespace {
// The payload of a stored event: the Base64 of a JSON object, else an empty object.
std::string payloadOf(const std::string& stored) {
    const auto bytes = base64Decode(stored);
    if (!bytes) return "{}";
    // Parsing runs with exceptions off, so malformed text gives a discarded value instead of a
    // throw. A damaged row then goes out with "{}" and does not hold up the rest of its batch.
    const auto j = nlohmann::json::parse(*bytes, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return "{}";
    return j.dump();
}
} // namespace

EventTracker::EventTracker(Scheduler& scheduler, Clock& clock, AppLogger logger)
    : scheduler_(scheduler), clock_(clock), logger_(std::move(logger)), sessionUid_(Uuid::generate()) {}

EventTracker::~EventTracker() {
    // Cancelled before the join: in the reverse order a tick could start a new worker after the
    // old one had been waited for.
    timer_.cancel();
    waitForFlush();
}

void EventTracker::start(Dependencies dependencies) {
    std::string channel;
    {
        std::lock_guard lock(mutex_);
        if (deps_) {
            logger_.warning("EventTracker.start() called twice — ignoring");
            return;
        }
        // Copied here because the next line moves dependencies away, while the log line after the
        // lock still needs the channel.
        channel = dependencies.environment.channel;
        deps_ = std::make_shared<const Dependencies>(std::move(dependencies));
    }
    timer_ = scheduler_.every(std::chrono::duration_cast<Duration>(flushInterval), [this] { tick(); });
    logger_.info("EventTracker started — sessionUid=" + sessionUid_.toString() + " channel=" + channel);
}

void EventTracker::track(UsageEventType type, const std::map<std::string, std::string>& payload) {
    QueuedEventRepository* repository = nullptr;
    {
        std::lock_guard lock(mutex_);
        // The lock covers the lookup alone. deps_ is set once and not replaced, so the pointer
        // stays usable after the unlock, and a slow insert blocks neither start nor a flush.
        if (deps_) repository = &deps_->repository;
    }
    const std::string raw(toRaw(type));
    if (!repository) {
        logger_.warning("track() before start() — event dropped: " + raw);
        return;
    }
    QueuedEvent event(clock_);
    event.eventType = raw;
    event.payloadJSON = base64Encode(nlohmann::json(payload).dump());
    event.sessionUid = sessionUid_;
    // A storage failure costs this one event and a log line; it does not reach the code that
    // reported the usage.
    try {
        repository->insert(std::move(event));
    } catch (const std::exception& e) {
        logger_.warning("Failed to persist event " + raw + ": " + e.what());
    }
}

namespace {
// Clears the flag when its scope ends, by an exception too. A flag left set would make each later
// flush return at once.
struct FlushingFlag {
    std::atomic<bool>& flag;
    ~FlushingFlag() { flag = false; }
};
} // namespace

void EventTracker::tick() {
    if (flushing_.exchange(true)) return; // the previous flush still waits for its answer
    // Declared outside the locked block so that its destructor joins the previous worker after
    // workerMutex_ is released. The wait is short: the flag was clear, so that thread has finished
    // its cycle.
    std::jthread finished;
    {
        std::lock_guard lock(workerMutex_);
        finished = std::move(worker_);
        worker_ = std::jthread([this] {
            FlushingFlag done{flushing_};
            flushOnce();
        });
    }
}

void EventTracker::waitForFlush() {
    // The local takes over the handle and joins on destruction, with the mutex already free. An
    // empty handle has nothing to join.
    std::jthread worker;
    {
        std::lock_guard lock(workerMutex_);
        worker = std::move(worker_);
    }
}

void EventTracker::flush() {
    if (flushing_.exchange(true)) return;
    FlushingFlag done{flushing_};
    flushOnce();
}

void EventTracker::flushOnce() {
    std::shared_ptr<const Dependencies> deps;
    {
        std::lock_guard lock(mutex_);
        // Sharing ownership keeps the dependencies alive for the whole cycle without holding
        // mutex_ during the send.
        deps = deps_;
    }
    if (!deps || !deps->ingest || !deps->sessionPrecheck) return;
    auto& repository = deps->repository;
    // A callback that was not supplied counts as a yes, here and in the backend check below.
    if (deps->isUsageStatisticsEnabled && !deps->isUsageStatisticsEnabled()) {
        logger_.debug("Flush skipped — usage statistics turned off; discarding the queue");
        discardQueue(repository);
        return;
    }
    if (deps->isBackendUsable && !deps->isBackendUsable()) {
        logger_.debug("Flush skipped — backend unavailable (events stay queued)");
        return;
    }
    try {
        // Runs before rows are fetched, so a missing session ends the cycle without counting as a
        // failed send.
        deps->sessionPrecheck();
    } catch (const std::exception& e) {
        logger_.info(std::string("Flush skipped: ") + e.what());
        return;
    }
    std::vector<QueuedEvent> batch;
    try {
        batch = repository.fetchOldest(batchSize);
    } catch (const std::exception&) {
        return;
    }
    if (batch.empty()) return;
    std::vector<EventDTO> records;
    std::vector<std::int64_t> rows;
    for (const auto& event : batch) {
        records.push_back(toDTO(event, deps->environment));
        rows.push_back(event.rowId);
    }
    try {
        const auto response = deps->ingest(records);
        logger_.info("Flushed " + std::to_string(batch.size()) +
                     " events; backend accepted=" + std::to_string(response.accepted));
        // Has its own handler because the outer one would record a failed send for a batch the
        // backend has just accepted.
        try {
            repository.remove(rows);
        } catch (const std::exception&) {
        }
    } catch (const std::exception& e) {
        logger_.warning(std::string("Flush failed: ") + e.what());
        try {
            for (const auto& dropped : repository.recordFailedSend(rows, maxAttempts))
                logger_.warning("Dropped event " + dropped.eventType + " after " + std::to_string(maxAttempts) +
                                " attempts (safety valve)");
        } catch (const std::exception&) {
        }
    }
}

void EventTracker::discardQueue(QueuedEventRepository& repository) {
    try {
        const auto removed = repository.removeAll();
        if (removed > 0)
            logger_.info("Discarded " + std::to_string(removed) + " queued event(s) — usage statistics are off");
    } catch (const std::exception&) {
    }
}

EventDTO EventTracker::toDTO(const QueuedEvent& event, const AppEnvironment& environment) const {
    // The statics are read once per process. Version, channel and system name therefore describe
    // the app that sends the event, even if an earlier run recorded it.
    static const std::string appVersion = BundleInfo::main().string("CFBundleShortVersionString").value_or("unknown");
    static const std::string osVersion = HTTPRequestDecorator::currentOSName();
    EventDTO dto;
    dto.eventUid = event.eventUid;
    dto.eventType = event.eventType;
    dto.payloadJson = payloadOf(event.payloadJSON);
    dto.occurredAt = formatIso8601(event.occurredAt, true);
    dto.sessionUid = event.sessionUid.value_or(sessionUid_);
    dto.appVersion = appVersion;
    dto.channel = environment.channel;
    dto.osVersion = osVersion;
    return dto;
}

} // namespace kelvora
