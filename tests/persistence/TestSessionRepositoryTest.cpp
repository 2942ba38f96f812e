#include <gtest/gtest.h>

#include "persistence/TestSessionRepository.h"
#include "RepositoryTestSupport.h"

namespace kelvora {
namespace {

using testing::at;

class TestSessionRepositoryTest : public testing::RepositoryTestBase {
protected:
    ManualClock clock{at(1000)};
    TestSessionRepository repo{store, clock};

    TestSession add(int created, bool hidden = false, bool archived = false) {
        TestSession s(Uuid::generate(), Platform::android, "App", "app.apk", Uuid::generate(), Uuid::generate(),
                      TestSessionStatus::created, at(created));
        s.isHidden = hidden;
        s.isArchived = archived;
        repo.insert(s);
        return s;
    }

};

TEST_F(TestSessionRepositoryTest, ListsNewestFirstHidingHiddenButNotArchived) {
    EXPECT_TRUE(repo.fetchAll(false).empty());
    const auto old = add(1);
    const auto hidden = add(2, true);
    const auto archived = add(3, false, true);
    EXPECT_EQ(testing::project(repo.fetchAll(false), &TestSession::id), (std::vector<Uuid>{archived.id, old.id}));
    EXPECT_EQ(testing::project(repo.fetchAll(true), &TestSession::id),
              (std::vector<Uuid>{archived.id, hidden.id, old.id}));
}

TEST_F(TestSessionRepositoryTest, RunningRestampsTheStartAndTheEndIsStampedOnce) {
    const auto s = add(1);
    repo.updateStatus(s.id, TestSessionStatus::running);
    EXPECT_EQ(repo.fetch(s.id)->startedAt, at(1000));

    clock.advance(std::chrono::seconds(10));
    repo.updateStatus(s.id, TestSessionStatus::interrupted);
    EXPECT_EQ(repo.fetch(s.id)->finishedAt, at(1010));

    clock.advance(std::chrono::seconds(10));
    repo.updateStatus(s.id, TestSessionStatus::completed);
    auto stored = repo.fetch(s.id);
    EXPECT_EQ(stored->statusRaw, "completed");
    EXPECT_EQ(stored->finishedAt, at(1010));

    clock.advance(std::chrono::seconds(10));
    repo.updateStatus(s.id, TestSessionStatus::running);
    stored = repo.fetch(s.id);
    EXPECT_EQ(stored->statusRaw, "running");
    EXPECT_EQ(stored->startedAt, at(1030));
    EXPECT_EQ(stored->finishedAt, at(1010));

    clock.advance(std::chrono::seconds(10));
    repo.updateStatus(s.id, TestSessionStatus::created);
    stored = repo.fetch(s.id);
    EXPECT_EQ(stored->statusRaw, "created");
    EXPECT_EQ(stored->startedAt, at(1030));
    EXPECT_EQ(stored->finishedAt, at(1010));

    const auto fresh = add(2);
    repo.updateStatus(fresh.id, TestSessionStatus::stopped);
    EXPECT_EQ(repo.fetch(fresh.id)->statusRaw, "stopped");
    EXPECT_EQ(repo.fetch(fresh.id)->finishedAt, at(1040));
    EXPECT_FALSE(repo.fetch(fresh.id)->startedAt);
}

TEST_F(TestSessionRepositoryTest, WritesPathsAndVisibility) {
    const auto s = add(1);
    repo.updateLogPaths(s.id, "/logs/session", "/logs/session/session.log");
    repo.updateReportPath(s.id, "/logs/session/report.html");
    repo.setHidden(s.id, true, at(5));
    auto stored = repo.fetch(s.id);
    EXPECT_EQ(stored->logFolderPath, "/logs/session");
    EXPECT_EQ(stored->logFilePath, "/logs/session/session.log");
    EXPECT_EQ(stored->reportPath, "/logs/session/report.html");
    EXPECT_TRUE(stored->isHidden);
    EXPECT_EQ(stored->hiddenAt, at(5));

    repo.setHidden(s.id, false, std::nullopt);
    stored = repo.fetch(s.id);
    EXPECT_FALSE(stored->isHidden);
    EXPECT_FALSE(stored->hiddenAt);

    stored->testCaseName = "Login";
    repo.save(*stored);
    EXPECT_EQ(repo.fetch(s.id), stored);
}

TEST_F(TestSessionRepositoryTest, UnknownIdsThrowAndChangeNothing) {
    const auto kept = add(1);
    const auto missing = Uuid::generate();
    const std::string message = "Test session not found for id: " + missing.toString();
    testing::expectDatabaseError([&] { repo.updateStatus(missing, TestSessionStatus::running); }, message);
    testing::expectDatabaseError([&] { repo.updateReportPath(missing, "/r.html"); }, message);
    testing::expectDatabaseError([&] { repo.setHidden(missing, true, at(1)); }, message);
    testing::expectDatabaseError([&] { repo.updateLogPaths(missing, "/a", "/a/b.log"); }, message);
    EXPECT_FALSE(repo.fetch(missing));
    EXPECT_EQ(rowCount("TestSession"), 1);
    EXPECT_EQ(repo.fetch(kept.id), kept);
}

} // namespace
} // namespace kelvora
