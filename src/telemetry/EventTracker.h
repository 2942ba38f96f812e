#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "config/AppEnvironment.h"
#include "support/AppLogger.h"
#include "support/RawEnum.h"
#include "support/Scheduler.h"
#include "support/Uuid.h"
#include "telemetry/EventsApiClient.h"

namespace kelvora {

class QueuedEventRepository;
struct QueuedEvent;

enum class UsageEventType { featureUsed, feedbackSubmitted };

template <>
struct RawEnumTraits<UsageEventType> {
    static constexpr std::array values{
        std::pair{UsageEventType::featureUsed, std::string_view("feature_used")},
        std::pair{UsageEventType::feedbackSubmitted, std::string_view("feedback_submitted")},
    };
};

// Records usage events in the model store at once and sends the oldest, at most 50 at a
// time, every 30 s on the Scheduler. An event that failed 10 sends is dropped at the next
// failure; while usage statistics are off, each flush empties the queue. track may be called
// from any thread. A flush runs on a worker thread of the tracker; a tick that finds one
// running skips its turn, so no batch is sent or counted twice.
class EventTracker {
public:
    struct Dependencies {
        QueuedEventRepository& repository;
        std::function<EventsIngestResponse(const std::vector<EventDTO>&)> ingest;
        std::function<void()> sessionPrecheck; // throws when no backend session is stored
        AppEnvironment environment;
        std::function<bool()> isBackendUsable;
        std::function<bool()> isUsageStatisticsEnabled;
    };

    static constexpr std::size_t batchSize = 50;
    static constexpr std::int64_t maxAttempts = 10;
    static constexpr auto flushInterval = std::chrono::seconds(30);

    EventTracker(Scheduler& scheduler, Clock& clock, AppLogger logger = AppLogger("EventTracker"));
    ~EventTracker(); // stops the timer and joins a running flush

    void start(Dependencies dependencies);
    void track(UsageEventType type, const std::map<std::string, std::string>& payload);
    // One flush cycle on the calling thread; returns at once when one is already running.
    void flush();
    // Waits for the flush a tick started, if any.
    void waitForFlush();

    const Uuid& sessionUid() const { return sessionUid_; }

private:
    void tick();
    void flushOnce();
    EventDTO toDTO(const QueuedEvent& event, const AppEnvironment& environment) const;
    void discardQueue(QueuedEventRepository& repository);

    Scheduler& scheduler_;
    Clock& clock_;
    AppLogger logger_;
    const Uuid sessionUid_;

    mutable std::mutex mutex_;
    std::shared_ptr<const Dependencies> deps_;
    ScheduledWork timer_;
    std::atomic<bool> flushing_{false};
    std::mutex workerMutex_;
    std::jthread worker_;
};

} // namespace kelvora
