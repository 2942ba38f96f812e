/*
 * Checks the three ways of retrying uploads: by hand for one session, after sign-in for locked
 * sessions, and for queue items whose retry time has come. Sessions with queued items go through
 * the runner to a fake upload, while a manual retry without items and the sign-in retry go to a
 * recorded enqueue callback. Tests fill the queue and state stores, move a manual clock, and
 * compare both records with the log.
 */
#include <mutex>
#include <set>

#include <gtest/gtest.h>

#include "artifacts/enqueue/SessionArtifactUploading.h"
#include "artifacts/enqueue/SessionUploadLanes.h"
#include "artifacts/upload/RetryFailedUploadsUseCase.h"
#include "artifacts/upload/SessionUploadRunner.h"
#include "artifacts/UploadFakes.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
const std::string kRetryFailedUploadsCategory = "RetryFailedUploads";

// Records each run with the session's queue as it was when the run began.
class QueueSnapshotUpload final : public SessionArtifactUploading {
public:
    explicit QueueSnapshotUpload(UploadQueueRepositoryProtocol& queue) : queue_(queue) {}
    void execute(const Uuid& sessionId, std::stop_token) override {
        std::lock_guard lock(mutex);
        // The queue is copied at this moment because the tests must see what the retry did to it
        // before the upload began.
        runs.emplace_back(sessionId, queue_.fetchForSession(sessionId));
    }
    std::mutex mutex;
    std::vector<std::pair<Uuid, std::vector<UploadQueueItem>>> runs;

private:
    UploadQueueRepositoryProtocol& queue_;
};

// One call of the enqueue callback. Only the size of the trace is kept, which is enough to check
// that a retry passes none.
struct EnqueueCall {
    Uuid sessionId;
    bool manual;
    std::size_t traceSize;
    UploadDecision decision;
};

// The queue, states and clock used below come from UploadStores. As a base class it is built
// before the members that refer to them.
class RetryFailedUploadsTest : public ::testing::Test, public testing::UploadStores {
public:
    RetryFailedUploadsTest() : UploadStores("kelvora-retry") {}

    UploadQueueItem addItem(const Uuid& session, const std::string& kind, std::int64_t attempts = 0,
                            std::optional<TimePoint> nextRetryAt = std::nullopt) {
        UploadQueueItem item;
        item.id = Uuid::generate();
        item.sessionId = session;
        item.kindRaw = kind;
        // Every item has the same digest, so two items of one session and kind count as
        // duplicates, while items of different kinds do not.
        item.sha256 = std::string(64, 'c');
        item.sourceLocalPath = "/staged/" + item.id.toString();
        item.queuedAt = clock.now();
        queue.enqueue({item});
        // Attempts are built up through real failures. Each one gets the same retry time, one hour
        // ahead unless the caller gives another.
        for (std::int64_t i = 0; i < attempts; ++i)
            queue.recordFailure(item.id, "PUT failed", nextRetryAt.value_or(clock.now() + 1h));
        // Fetched again because the local item does not have the recorded attempts and retry time.
        return *queue.fetch(item.id);
    }

    // The runner is built from lanes and upload, and the use case from the runner, so they must be
    // declared in this order.
    SessionUploadLanes lanes;
    QueueSnapshotUpload upload{queue};
    SessionUploadRunner runner{lanes, upload};
    std::vector<EnqueueCall> enqueued;
    RetryFailedUploadsUseCase retry{queue, states, runner,
                                    [this](const Uuid& id, bool manual, std::vector<BrickTraceEntry> trace,
                                           const UploadDecision& decision) {
                                        enqueued.push_back({id, manual, trace.size(), decision});
                                    },
                                    clock};
    Uuid a = Uuid::generate();
    Uuid b = Uuid::generate();
};

TEST_F(RetryFailedUploadsTest, ManualRetryResetsAttemptsCollapsesDuplicatesAndRunsTheUpload) {
    addItem(a, "LOG", 3);
    addItem(a, "LOG", 3);
    addItem(a, "SCREENSHOT", 3);
    testing::LogCapture log;
    retry.retrySession(a);
    // The count of 3 is taken before the two LOG rows are collapsed into one; the upload then sees
    // two items.
    EXPECT_EQ(log.messages("INFO", kRetryFailedUploadsCategory),
              (std::vector<std::string>{"🔁 retry session=" + a.toString() + " — queued=3 → re-run upload",
                                        "🔁 🧹 collapsed 1 duplicate queue row(s) for session " + a.toString()}));
    ASSERT_EQ(upload.runs.size(), 1u);
    EXPECT_EQ(upload.runs[0].first, a);
    ASSERT_EQ(upload.runs[0].second.size(), 2u);
    // The attempts and the retry time are already cleared when the run starts, so items with three
    // failures are eligible again.
    for (const auto& item : upload.runs[0].second) {
        EXPECT_EQ(item.attempts, 0);
        EXPECT_EQ(item.nextRetryAt, std::nullopt);
    }
    EXPECT_TRUE(enqueued.empty());
}

TEST_F(RetryFailedUploadsTest, ManualRetryOfASessionWithoutItemsEnqueuesItManually) {
    testing::LogCapture log;
    retry.retrySession(a);
    EXPECT_TRUE(log.contains("INFO", kRetryFailedUploadsCategory, "🔁 retry session=" + a.toString() + " — queued=0 → re-enqueue (manual)"));
    ASSERT_EQ(enqueued.size(), 1u);
    EXPECT_EQ(enqueued[0].sessionId, a);
    EXPECT_TRUE(enqueued[0].manual);
    // A retry has no trace to hand over, so the callback must receive an empty one.
    EXPECT_EQ(enqueued[0].traceSize, 0u);
    EXPECT_EQ(enqueued[0].decision, UploadDecision::automatic());
    EXPECT_TRUE(upload.runs.empty());
}

TEST_F(RetryFailedUploadsTest, SignInRetryEnqueuesTheLockedSessionsAutomatically) {
    {
        testing::LogCapture log;
        retry.retryLockedSessions();
        EXPECT_EQ(log.messages("INFO", kRetryFailedUploadsCategory),
                  std::vector<std::string>{"🔁 sign-in retry — 0 locked session(s) to re-enqueue"});
        EXPECT_TRUE(enqueued.empty());
    }
    states.upsert(a, ArtifactSyncStatus::locked, "signed out");
    states.upsert(b, ArtifactSyncStatus::locked, "signed out");
    // A failed session is no concern of the sign-in retry, so the expected count stays at 2.
    states.upsert(Uuid::generate(), ArtifactSyncStatus::failed, "presign failed");
    testing::LogCapture log;
    retry.retryLockedSessions();
    EXPECT_TRUE(log.contains("INFO", kRetryFailedUploadsCategory, "🔁 sign-in retry — 2 locked session(s) to re-enqueue"));
    ASSERT_EQ(enqueued.size(), 2u);
    std::set<Uuid> ids;
    for (const auto& call : enqueued) {
        ids.insert(call.sessionId);
        EXPECT_FALSE(call.manual);
        EXPECT_EQ(call.decision, UploadDecision::automatic());
    }
    // Compared as a set because the order of the locked sessions does not matter.
    EXPECT_EQ(ids, (std::set<Uuid>{a, b}));
}

TEST_F(RetryFailedUploadsTest, DueRetryRunsEachSessionWithDueItemsOnce) {
    {
        addItem(a, "LOG", 1, clock.now() + 1s); // not due yet
        addItem(b, "LOG", 3);                   // never due again
        testing::LogCapture log;
        retry.retryDueItems();
        EXPECT_TRUE(log.category(kRetryFailedUploadsCategory).empty()) << log.dump();
        EXPECT_TRUE(upload.runs.empty());
    }
    // With the second, the first item of a becomes due: 3 items of a, 1 of b.
    addItem(a, "SCREENSHOT", 1, clock.now());
    // An item that was never tried has no retry time and is due at once.
    addItem(a, "METADATA");
    addItem(b, "LOGCAT", 2, clock.now() - 1s);
    // The clock lands exactly on the retry time of the first LOG item, so this also checks that an
    // item is due at that very moment and not just after it.
    clock.advance(1s);
    testing::LogCapture log;
    retry.retryDueItems();
    EXPECT_TRUE(log.contains("INFO", kRetryFailedUploadsCategory, "🔁 pending retry — 4 due item(s) across 2 session(s)")) << log.dump();
    // Four due items give two runs, because a run handles the whole session and not one item.
    ASSERT_EQ(upload.runs.size(), 2u);
    EXPECT_EQ((std::set<Uuid>{upload.runs[0].first, upload.runs[1].first}), (std::set<Uuid>{a, b}));
    // Unlike a manual retry, this pass must keep the failure counts: 3 for the LOG item and 2 for
    // LOGCAT.
    for (const auto& item : queue.fetchForSession(b))
        EXPECT_EQ(item.attempts, item.kindRaw == "LOG" ? 3 : 2) << "the due pass resets nothing";
}

} // namespace
} // namespace kelvora
