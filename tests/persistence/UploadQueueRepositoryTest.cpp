/*
 * Runs the persistent upload queue against the store inherited from the shared test base and
 * checks which rows come back, in what order, and what changes. Items are enqueued, acted on
 * through the repository and then compared by id, with queue times chosen so that the expected
 * order is not simply the order of insertion. Items belong to the fixture's session by default; a
 * few are moved to another session to show that session-wide calls leave it alone. The last test
 * goes past the repository and asks the database for its query plans.
 */
#include <gtest/gtest.h>

#include "persistence/PersistentUploadQueueRepository.h"
#include "RepositoryTestSupport.h"

namespace kelvora {
namespace {

using testing::at;
using std::chrono::seconds;

// The base part is built first, so the inherited store exists by the time the repository is
// constructed on it.
class UploadQueueRepositoryTest : public testing::RepositoryTestBase {
protected:
    PersistentUploadQueueRepository repo{store};
    Uuid session = Uuid::generate();

    // The id is fresh on each call, so a test must keep the returned item to refer to its row
    // later. The session is the fixture's; a test that needs another one overwrites it before
    // enqueueing.
    UploadQueueItem item(int queuedAt, std::string kind = "LOG", std::string sha = "", std::int64_t attempts = 0,
                         std::optional<TimePoint> nextRetryAt = std::nullopt) {
        UploadQueueItem i;
        i.id = Uuid::generate();
        i.sessionId = session;
        i.sourceLocalPath = "/staging/" + i.id.toString();
        i.kindRaw = std::move(kind);
        i.sha256 = std::move(sha);
        i.attempts = attempts;
        i.nextRetryAt = nextRetryAt;
        i.queuedAt = at(queuedAt);
        return i;
    }
    std::vector<Uuid> ids(const std::vector<UploadQueueItem>& items) {
        return testing::project(items, &UploadQueueItem::id);
    }
};

TEST_F(UploadQueueRepositoryTest, DueItemsAreThoseUnderTheAttemptLimitWhoseRetryTimeHasCome) {
    const auto now = at(100);
    // A retry time equal to now counts as due: the bound is inclusive. Two attempts are still
    // under the limit of 3.
    const auto atNow = item(5, "LOG", "", 2, now);
    const auto noRetryTime = item(1);
    const auto oneSecondLate = item(2, "LOG", "", 0, now + seconds(1));
    const auto outOfAttempts = item(3, "LOG", "", 3, at(0));
    const auto past = item(4, "METADATA", "", 1, at(50));
    repo.enqueue({atNow, noRetryTime, oneSecondLate, outOfAttempts, past});

    // With a limit of 3, the item with 3 attempts is out although its retry time is long past, and
    // the one due a second later is not ready. The rest come by queue time: 1, 4, 5.
    EXPECT_EQ(ids(repo.fetchDue(3, now)), (std::vector<Uuid>{noRetryTime.id, past.id, atNow.id}));
    // Raising the limit to 4 and moving the clock on by one second lets in both items left out
    // above, at their places by queue time: 1, 2, 3, 4, 5.
    EXPECT_EQ(ids(repo.fetchDue(4, now + seconds(1))),
              (std::vector<Uuid>{noRetryTime.id, oneSecondLate.id, outOfAttempts.id, past.id, atNow.id}));
    EXPECT_EQ(repo.fetch(atNow.id), atNow);
    EXPECT_NO_THROW(repo.enqueue({}));
}

TEST_F(UploadQueueRepositoryTest, FailuresAndResets) {
    const auto first = item(1);
    const auto second = item(2);
    auto foreign = item(0);
    foreign.sessionId = Uuid::generate();
    // The younger item goes in first, so the order expected further down can only come from the
    // queue time.
    repo.enqueue({second, first, foreign});

    repo.recordFailure(first.id, "HTTP 500", at(105));
    // The second failure adds to the attempt count but replaces the error and the retry time, so
    // only the latest of those two is kept.
    repo.recordFailure(first.id, "timed out", at(130));
    auto failed = repo.fetch(first.id);
    EXPECT_EQ(failed->attempts, 2);
    EXPECT_EQ(failed->lastError, "timed out");
    EXPECT_EQ(failed->nextRetryAt, at(130));

    repo.resetRetries(session);
    const auto items = repo.fetchForSession(session);
    EXPECT_EQ(ids(items), (std::vector<Uuid>{first.id, second.id}));
    EXPECT_EQ(items[0].attempts, 0);
    EXPECT_FALSE(items[0].nextRetryAt);
    // A reset clears the count and the retry time but keeps the last error.
    EXPECT_EQ(items[0].lastError, "timed out");
    EXPECT_NO_THROW(repo.resetRetries(Uuid::generate()));

    const auto missing = Uuid::fromString("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    testing::expectDatabaseError([&] { repo.recordFailure(missing, "x", at(1)); },
                                 "Upload queue item not found for id: E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    // Removing an id that has no row is silent, whereas recording a failure for it throws.
    repo.remove(missing);
    repo.remove(second.id);
    EXPECT_EQ(ids(repo.fetchForSession(session)), std::vector<Uuid>{first.id});
    // Three rows went in and one was removed: the first item and the foreign one remain.
    EXPECT_EQ(rowCount("UploadQueueItem"), 2);
}

TEST_F(UploadQueueRepositoryTest, CollapseKeepsTheFewestAttemptsThenTheOldestPerKindAndDigest) {
    // This is the oldest log but has one attempt, so it loses to newLog with none: attempts are
    // compared before age.
    const auto oldLogRetried = item(1, "LOG", "", 1);
    const auto newLog = item(2, "LOG");
    const auto newerLog = item(3, "LOG");
    const auto shotA1 = item(4, "SCREENSHOT", "aaa", 2);
    const auto shotA2 = item(5, "SCREENSHOT", "aaa", 2);
    const auto shotB = item(6, "SCREENSHOT", "bbb");
    // Two screenshots without a digest are not taken for duplicates of one another, while the logs
    // above collapse although they have no digest either.
    const auto undigested1 = item(7, "SCREENSHOT");
    const auto undigested2 = item(8, "SCREENSHOT");
    auto otherSession = item(0, "LOG");
    otherSession.sessionId = Uuid::generate();
    repo.enqueue({oldLogRetried, newLog, newerLog, shotA1, shotA2, shotB, undigested1, undigested2, otherSession});

    // The three rows dropped are oldLogRetried, newerLog and shotA2. The two "aaa" shots tie at 2
    // attempts, so the older one stays.
    EXPECT_EQ(repo.collapseDuplicates(session), 3);
    EXPECT_EQ(ids(repo.fetchForSession(session)),
              (std::vector<Uuid>{newLog.id, shotA1.id, shotB.id, undigested1.id, undigested2.id}));
    EXPECT_EQ(repo.collapseDuplicates(session), 0);
    EXPECT_TRUE(repo.fetch(otherSession.id));
}

TEST_F(UploadQueueRepositoryTest, SessionQueriesUseIndexes) {
    const auto plan = [&](const std::string& sql) { return testing::queryPlan(store, sql); };
    for (const auto& [sql, index] : std::vector<std::pair<std::string, std::string>>{
             {"SELECT id FROM \"UploadQueueItem\" WHERE sessionId = 'x' ORDER BY queuedAt ASC, rowid ASC",
              "UploadQueueItem_sessionId"},
             {"SELECT id FROM \"UploadQueueItem\" WHERE attempts < 3 AND (nextRetryAt IS NULL OR nextRetryAt <= 5) "
              "ORDER BY queuedAt ASC, rowid ASC",
              "UploadQueueItem_queuedAt"},
             {"SELECT id FROM \"TestSessionArtifact\" WHERE sessionId = 'x' ORDER BY createdAt ASC",
              "TestSessionArtifact_sessionId"},
             {"SELECT id FROM \"TestSessionArtifact\" WHERE localFilePath IS NOT NULL ORDER BY downloadedAt ASC, rowid ASC LIMIT 100",
              "TestSessionArtifact_downloadedAt"},
         }) {
        const auto details = plan(sql);
        // The index name must appear in the plan, so renaming an index in the schema means
        // changing this table too.
        EXPECT_NE(details.find(index), std::string::npos) << sql << "\n" << details;
        // SQLite reports a temporary B-tree when it has to sort the rows itself. Its absence shows
        // that the index also delivers the requested order.
        EXPECT_EQ(details.find("TEMP B-TREE"), std::string::npos) << sql << "\n" << details;
    }
}

} // namespace
} // namespace kelvora
