/*
 * Checks that tracked events wait in a stored queue, go out in batches on a timer, and leave the
 * queue only for defined reasons. The fixture hands the tracker a sender, a sign-in check and two
 * switches as lambdas over its own flags, so a test steers the tracker by flipping a flag between
 * flushes. Advancing the manual clock by 30 seconds triggers a flush through the scheduler, while
 * flush() runs one on demand. The last test checks the JSON of a batch without a tracker.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "persistence/ModelStore.h"
#include "persistence/QueuedEventRepository.h"
#include "support/Base64.h"
#include "support/DecodingError.h"
#include "support/FileUtil.h"
#include "telemetry/EventTracker.h"
#include "testing/AuthFakes.h"
#include "testing/Eventually.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

class EventTrackerTest : public ::testing::Test {
protected:
    EventTrackerTest() {
        environment.channel = "beta";
    }
    void start() {
        tracker.start({repository,
                       [this](const std::vector<EventDTO>& batch) {
                           gate.pass();
                           // Recorded before the failure below, so `batches` holds attempted
                           // sends, not just successful ones.
                           batches.push_back(batch);
                           if (failSends) throw EventsApiError::serverError(500);
                           return EventsIngestResponse{static_cast<std::int64_t>(batch.size())};
                       },
                       [this] {
                           if (!signedIn) throw EventsApiError::notAuthenticated();
                       },
                       environment, [this] { return backendUsable; }, [this] { return statisticsOn; }});
    }
    void tick() {
        // Advancing the clock starts a flush that may still be running afterwards; the wait makes
        // `batches` and the queue ready to read.
        clock.advance(std::chrono::seconds(30));
        tracker.waitForFlush();
    }
    void trackMany(int n) {
        for (int i = 0; i < n; ++i) {
            tracker.track(UsageEventType::featureUsed, {{"feature_name", std::string("n").append(std::to_string(i))}});
            // Gives each event its own time, so that oldest first is a definite order.
            clock.advance(std::chrono::milliseconds(1));
        }
    }

    TempDir dir;
    ModelStore store{dir.path() / "default.store"};
    QueuedEventRepository repository{store};
    ManualClock clock;
    Scheduler scheduler{clock};
    AppEnvironment environment;
    EventTracker tracker{scheduler, clock};
    testing::Gate gate;
    std::vector<std::vector<EventDTO>> batches;
    bool failSends = false;
    bool signedIn = true;
    bool backendUsable = true;
    bool statisticsOn = true;
};

TEST_F(EventTrackerTest, TrackBeforeStartDropsTheEvent) {
    testing::LogCapture log;
    tracker.track(UsageEventType::featureUsed, {{"feature_name", "team_sync"}});
    EXPECT_TRUE(log.contains("WARN", "EventTracker", "track() before start() — event dropped: feature_used"));
    EXPECT_EQ(repository.count(), 0);
}

TEST_F(EventTrackerTest, BacklogDrainsFiftyPerTickOldestFirst) {
    start();
    trackMany(120);
    // 120 events leave as n0 to n49, n50 to n99 and n100 to n119, so the last batch is a short one
    // of 20.
    for (const std::size_t expected : {50u, 50u, 20u}) {
        tick();
        ASSERT_EQ(batches.back().size(), expected);
    }
    EXPECT_EQ(batches[0].front().payloadJson, R"({"feature_name":"n0"})");
    EXPECT_EQ(batches[1].front().payloadJson, R"({"feature_name":"n50"})");
    EXPECT_EQ(batches[2].back().payloadJson, R"({"feature_name":"n119"})");
    EXPECT_EQ(repository.count(), 0);

    const auto& first = batches[0].front();
    EXPECT_EQ(first.eventType, "feature_used");
    EXPECT_EQ(first.sessionUid, tracker.sessionUid());
    EXPECT_EQ(first.channel, "beta");
    EXPECT_TRUE(first.appVersion && first.osVersion);
    EXPECT_EQ(first.occurredAt.size(), 24u);
    EXPECT_EQ(first.occurredAt.back(), 'Z');
}

TEST_F(EventTrackerTest, TheEleventhFailedSendDropsTheEvent) {
    start();
    trackMany(1);
    failSends = true;
    // Ten failures raise the attempts to 10 and the event is still queued; the next failure goes
    // past the limit and removes it.
    for (int i = 0; i < 10; ++i) tracker.flush();
    ASSERT_EQ(repository.fetchOldest().at(0).attempts, 10);
    testing::LogCapture log;
    tracker.flush();
    EXPECT_EQ(repository.count(), 0);
    EXPECT_TRUE(log.contains("WARN", "EventTracker", "Flush failed: Events ingest: server error 500"));
    EXPECT_TRUE(log.contains("WARN", "EventTracker", "Dropped event feature_used after 10 attempts (safety valve)"));
}

TEST_F(EventTrackerTest, SkippedFlushesLeaveTheQueueAlone) {
    start();
    trackMany(3);
    testing::LogCapture log;
    backendUsable = false;
    tracker.flush();
    backendUsable = true;
    signedIn = false;
    tracker.flush();
    EXPECT_TRUE(batches.empty());
    EXPECT_TRUE(log.contains("DEBUG", "EventTracker", "Flush skipped — backend unavailable (events stay queued)"));
    EXPECT_TRUE(log.contains("INFO", "EventTracker", "Flush skipped: Events ingest: not authenticated"));
    // Neither skip reached the sender, so neither used up one of the event's attempts.
    for (const auto& e : repository.fetchOldest()) EXPECT_EQ(e.attempts, 0);

    // With both switches off the queue is still emptied, which shows that the statistics switch is
    // checked before the backend: an unavailable backend must not keep events the user no longer
    // wants counted.
    statisticsOn = false;
    backendUsable = false;
    tracker.flush();
    EXPECT_EQ(repository.count(), 0);
    EXPECT_TRUE(log.contains("INFO", "EventTracker", "Discarded 3 queued event(s) — usage statistics are off"));
}

TEST_F(EventTrackerTest, ATickDuringASlowSendSkipsItsTurn) {
    start();
    trackMany(2);
    gate.close();
    clock.advance(std::chrono::seconds(30)); // starts a send that waits at the gate
    // A failed assertion below would otherwise leave the send waiting at a closed gate.
    testing::OpenAtExit opener{gate};
    // The second tick must come only once the send is at the gate, or it might not overlap it.
    ASSERT_TRUE(testing::eventually([&] { return gate.arrived() == 1; }));
    clock.advance(std::chrono::seconds(30)); // finds it running
    gate.open();
    tracker.waitForFlush();
    EXPECT_EQ(gate.arrived(), 1);
    EXPECT_EQ(batches.size(), 1u);
    EXPECT_EQ(repository.count(), 0);
}

TEST_F(EventTrackerTest, UnreadableStoredPayloadIsSentEmpty) {
    start();
    QueuedEvent event(clock);
    event.eventType = "feature_used";
    event.payloadJSON = "{}"; // not Base64: what a failed serialization leaves
    repository.insert(event);
    QueuedEvent old(clock);
    old.eventType = "feature_used";
    // Valid Base64 and valid JSON, but an array where a payload has to be an object.
    old.payloadJSON = base64Encode("[1]");
    repository.insert(old);
    tracker.flush();
    ASSERT_EQ(batches.size(), 1u);
    for (const auto& dto : batches[0]) EXPECT_EQ(dto.payloadJson, "{}");
    EXPECT_EQ(batches[0][0].sessionUid, tracker.sessionUid()); // stored without one
}

TEST(EventsApiClientEncodingTest, BatchBody) {
    EventDTO dto;
    dto.eventUid = Uuid::fromString("6ba7b810-9dad-11d1-80b4-00c04fd430c8");
    dto.sessionUid = Uuid::fromString("6ba7b811-9dad-11d1-80b4-00c04fd430c8");
    dto.eventType = "feature_used";
    dto.payloadJson = R"({"feature_name":"export_report"})";
    dto.occurredAt = "2025-03-07T14:05:09.250Z";
    dto.channel = "stable";
    // The text is compared exactly, so key order counts. Ids are written in upper case, the
    // payload is embedded as an object rather than a string, and the unset appVersion and
    // osVersion are left out.
    EXPECT_EQ(EventsApiClient::encodeBatch({dto}),
              R"({"events":[{"eventUid":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8","eventType":"feature_used",)"
              R"("payload":{"feature_name":"export_report"},"occurredAt":"2025-03-07T14:05:09.250Z",)"
              R"("sessionUid":"6BA7B811-9DAD-11D1-80B4-00C04FD430C8","channel":"stable"}]})");
    dto.payloadJson = R"({"a":null})";
    EXPECT_THROW(EventsApiClient::encodeBatch({dto}), DecodingError);
}

} // namespace
} // namespace kelvora
