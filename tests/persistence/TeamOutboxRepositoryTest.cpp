#include <gtest/gtest.h>

#include "persistence/TeamOutboxRepository.h"
#include "RepositoryTestSupport.h"

namespace kelvora {
namespace {

using testing::at;

class TeamOutboxRepositoryTest : public testing::RepositoryTestBase {
protected:
    ManualClock clock{at(0)};
    TeamOutboxRepository repo{store};

    // Queued at the clock's now, then the clock moves on a second.
    TeamOutboxMutation queue(std::optional<TimePoint> nextRetryAt, std::int64_t attempts = 0) {
        TeamOutboxMutation m(TeamOutboxEntityType::testCase, Uuid::generate(), TeamOutboxOperation::update, "{}",
                             clock);
        m.nextRetryAt = nextRetryAt;
        m.attempts = attempts;
        if (attempts) m.lastError = "HTTP 500";
        repo.enqueue(m);
        clock.advance(std::chrono::seconds(1));
        return m;
    }

};

TEST_F(TeamOutboxRepositoryTest, DueRowsComeOldestFirstWhateverTheirRetryTime) {
    const auto now = at(100);
    const auto retryNow = queue(now);
    const auto noRetry = queue(std::nullopt);
    const auto later = queue(now + std::chrono::seconds(1));
    const auto parked = queue(TeamOutboxMutation::distantFuture(), 5);
    const auto earlier = queue(at(50));

    EXPECT_EQ(testing::project(repo.fetchDue(now), &TeamOutboxMutation::id),
              (std::vector<Uuid>{retryNow.id, noRetry.id, earlier.id}));
    EXPECT_EQ(testing::project(repo.fetchDue(now + std::chrono::seconds(1)), &TeamOutboxMutation::id),
              (std::vector<Uuid>{retryNow.id, noRetry.id, later.id, earlier.id}));
    // A parked row is not due at any real date.
    EXPECT_EQ(repo.fetchDue(at(0) + std::chrono::hours(24 * 365 * 200)).size(), 4u);
    (void)parked;
}

TEST_F(TeamOutboxRepositoryTest, ResetMakesParkedRowsDueAgain) {
    queue(std::nullopt);
    EXPECT_TRUE(repo.resetParkedMutations().empty());

    const auto first = queue(TeamOutboxMutation::distantFuture(), 3);
    const auto waiting = queue(at(500), 1);
    const auto second = queue(TeamOutboxMutation::distantFuture(), 7);

    const auto reset = repo.resetParkedMutations();
    EXPECT_EQ(testing::project(reset, &TeamOutboxMutation::id), (std::vector<Uuid>{first.id, second.id}));
    for (const auto& row : reset) {
        EXPECT_EQ(row.attempts, 0);
        EXPECT_FALSE(row.nextRetryAt);
        EXPECT_FALSE(row.lastError);
    }
    const auto due = repo.fetchDue(at(10));
    EXPECT_EQ(due.size(), 3u);
    EXPECT_EQ(due[1], reset[0]);
    EXPECT_EQ(due[2], reset[1]);
    // The row waiting for a real retry time keeps its bookkeeping.
    const auto all = repo.fetchDue(at(1000));
    EXPECT_EQ(all[2].id, waiting.id);
    EXPECT_EQ(all[2].attempts, 1);
    EXPECT_TRUE(repo.resetParkedMutations().empty());
}

TEST_F(TeamOutboxRepositoryTest, SaveAndRemoveWriteAtOnce) {
    auto m = queue(std::nullopt);
    m.attempts = 2;
    m.lastError = "offline";
    m.nextRetryAt = at(60);
    m.entityId = Uuid::generate();
    repo.save(m);
    EXPECT_TRUE(repo.fetchDue(at(59)).empty());
    ASSERT_EQ(repo.fetchDue(at(60)).size(), 1u);
    EXPECT_EQ(repo.fetchDue(at(60))[0], m);

    repo.remove(m);
    EXPECT_EQ(rowCount("TeamOutboxMutation"), 0);
    repo.remove(m); // already gone: nothing happens
    testing::expectDatabaseError([&] { repo.save(m); },
                                 "Team outbox mutation not found for id: " + m.id.toString());
    EXPECT_EQ(rowCount("TeamOutboxMutation"), 0);
}

} // namespace
} // namespace kelvora
