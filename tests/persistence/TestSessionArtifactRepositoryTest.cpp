#include <gtest/gtest.h>

#include "persistence/PersistentTestSessionArtifactRepository.h"
#include "RepositoryTestSupport.h"

namespace kelvora {
namespace {

using testing::at;

class TestSessionArtifactRepositoryTest : public testing::RepositoryTestBase {
protected:
    PersistentTestSessionArtifactRepository repo{store};
    Uuid session = Uuid::generate();

    TestSessionArtifact artifact(int createdAt, std::int64_t size = 100, std::string kind = "LOG") {
        return TestSessionArtifact{Uuid::generate(), session, std::move(kind), "text/plain", size,
                                   std::string(64, 'a'), at(createdAt), std::nullopt, std::nullopt, "uploaded", false};
    }
};

TEST_F(TestSessionArtifactRepositoryTest, UpsertOverADownloadedRowKeepsItsLocalState) {
    auto stored = artifact(10);
    stored.localFilePath = "/cache/a.log";
    stored.downloadedAt = at(20);
    stored.isUnavailable = true;
    repo.upsert({stored});

    auto incoming = stored;
    incoming.sessionId = Uuid::generate();
    incoming.kindRaw = "LOGCAT";
    incoming.originalContentType = "application/json";
    incoming.sizeBytes = 4242;
    incoming.sha256 = std::string(64, 'b');
    incoming.createdAt = at(30);
    incoming.localFilePath.reset();
    incoming.downloadedAt.reset();
    incoming.syncStatusRaw = "pending";
    incoming.isUnavailable = false;
    const auto fresh = artifact(5);
    repo.upsert({incoming, fresh});

    const auto row = repo.fetch(stored.id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->sessionId, incoming.sessionId);
    EXPECT_EQ(row->kind(), ArtifactKind::logcat);
    EXPECT_EQ(row->originalContentType, "application/json");
    EXPECT_EQ(row->sizeBytes, 4242);
    EXPECT_EQ(row->sha256, incoming.sha256);
    EXPECT_EQ(row->createdAt, at(30));
    EXPECT_EQ(row->localFilePath, "/cache/a.log");
    EXPECT_EQ(row->downloadedAt, at(20));
    EXPECT_EQ(row->syncStatusRaw, "uploaded");
    EXPECT_TRUE(row->isUnavailable);
    EXPECT_EQ(repo.fetch(fresh.id), fresh);
    EXPECT_NO_THROW(repo.upsert({}));
    EXPECT_EQ(rowCount("TestSessionArtifact"), 2);
}

TEST_F(TestSessionArtifactRepositoryTest, SessionRowsComeOldestFirstAndUnknownKindsReadAsLog) {
    const auto late = artifact(30, 1, "VIDEO");
    const auto early = artifact(10, 1, "SCREENSHOT");
    auto foreign = artifact(20);
    foreign.sessionId = Uuid::generate();
    repo.upsert({late, early, foreign});
    const auto rows = repo.fetchForSession(session);
    EXPECT_EQ(testing::project(rows, &TestSessionArtifact::id), (std::vector<Uuid>{early.id, late.id}));
    EXPECT_EQ(rows[0].kind(), ArtifactKind::screenshot);
    EXPECT_EQ(rows[1].kind(), ArtifactKind::log);
}

TEST_F(TestSessionArtifactRepositoryTest, DownloadBookkeeping) {
    const auto a = artifact(1, 100);
    const auto b = artifact(2, 20);
    const auto c = artifact(3, 3);
    const auto notDownloaded = artifact(4, 1000);
    repo.upsert({a, b, c, notDownloaded});
    EXPECT_EQ(repo.downloadedBytes(), 0);
    repo.setLocalFile(a.id, std::string("/cache/a"), at(50));
    repo.setLocalFile(b.id, std::string("/cache/b"), at(40));
    repo.setLocalFile(c.id, std::string("/cache/c"), std::nullopt); // no download time sorts first

    EXPECT_EQ(repo.downloadedBytes(), 123);
    EXPECT_EQ(testing::project(repo.fetchDownloaded(100), &TestSessionArtifact::id),
              (std::vector<Uuid>{c.id, b.id, a.id}));
    EXPECT_EQ(testing::project(repo.fetchDownloaded(2), &TestSessionArtifact::id), (std::vector<Uuid>{c.id, b.id}));

    repo.markUnavailable(b.id);
    const auto gone = repo.fetch(b.id);
    EXPECT_TRUE(gone->isUnavailable);
    EXPECT_FALSE(gone->localFilePath);
    EXPECT_FALSE(gone->downloadedAt);
    EXPECT_EQ(repo.downloadedBytes(), 103);

    repo.clearDownloads();
    EXPECT_EQ(repo.downloadedBytes(), 0);
    EXPECT_TRUE(repo.fetchDownloaded(100).empty());
    EXPECT_FALSE(repo.fetch(a.id)->downloadedAt);
    EXPECT_NO_THROW(repo.clearDownloads());
}

TEST_F(TestSessionArtifactRepositoryTest, UnknownIdsAreDatabaseErrors) {
    const auto id = Uuid::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    testing::expectDatabaseError([&] { repo.setLocalFile(id, std::string("/x"), at(1)); },
                                 "Artifact not found for id: E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    testing::expectDatabaseError([&] { repo.markUnavailable(id); },
                                 "Artifact not found for id: E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_FALSE(repo.fetch(id));
    EXPECT_EQ(rowCount("TestSessionArtifact"), 0);
}

} // namespace
} // namespace kelvora
