/*
 * Checks that upload state is kept as one row per session and that a change is announced only
 * after it is stored. The fixture connects to the signal before a test runs and collects the
 * announced ids, so a test can compare what was announced with what the table holds. Triggers that
 * refuse writes stand in for a failing commit.
 */
#include <gtest/gtest.h>

#include "RepositoryTestSupport.h"
#include "config/AppSignals.h"
#include "persistence/ModelStoreError.h"
#include "persistence/PersistentSessionUploadStateRepository.h"

namespace kelvora {
namespace {

using testing::at;

class SessionUploadStateRepositoryTest : public testing::RepositoryTestBase {
protected:
    ManualClock clock{at(0)};
    AppSignals signals;
    PersistentSessionUploadStateRepository repo{store, clock, signals};
    std::vector<Uuid> announced;
    // Declared after signals and announced, since members are initialised in that order and this
    // one connects to the first and fills the second.
    Connection connection = signals.sessionUploadStateDidChange.connect([this](const Uuid& id) {
        announced.push_back(id);
    });

    // Call it after the rows a test needs are stored, as the triggers stay in this store. Both
    // events are covered, so an upsert fails whether it adds a row or changes one.
    void refuseWrites() {
        store.write([](SQLite::Database& db) {
            for (const char* event : {"INSERT", "UPDATE"})
                db.exec(std::string("CREATE TRIGGER refuse_") + event + " BEFORE " + event +
                        " ON \"SessionUploadState\" BEGIN SELECT RAISE(ABORT, 'refused'); END");
        });
    }
};

TEST_F(SessionUploadStateRepositoryTest, EachCommittedUpsertRewritesTheOneRowAndAnnouncesItOnce) {
    const auto session = Uuid::generate();
    const auto other = Uuid::generate();
    repo.upsert(session, ArtifactSyncStatus::locked, std::string("signed out"));
    clock.advance(std::chrono::seconds(5));
    repo.upsert(other, ArtifactSyncStatus::awaitingDecision, std::string("over 50MB: logcat"));
    clock.advance(std::chrono::seconds(5));
    // The same status again still counts as a change; no reason clears the stored one.
    repo.upsert(session, ArtifactSyncStatus::locked, std::nullopt);

    // The repeated session appears twice: an unchanged status is announced again, and calls are
    // not merged.
    EXPECT_EQ(announced, (std::vector<Uuid>{session, other, session}));
    EXPECT_EQ(rowCount("SessionUploadState"), 2);
    const auto row = repo.fetch(session);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->status(), ArtifactSyncStatus::locked);
    EXPECT_FALSE(row->reason);
    // The clock moved 5 seconds twice, so the rewrite stamps second 10 in place of the first time.
    EXPECT_EQ(row->updatedAt, at(10));
    const auto decision = repo.fetch(other);
    ASSERT_TRUE(decision);
    EXPECT_EQ(decision->statusRaw, "awaitingDecision");
    EXPECT_EQ(decision->status(), ArtifactSyncStatus::awaitingDecision);
    EXPECT_EQ(repo.fetchAll().size(), 2u);
    EXPECT_FALSE(repo.fetch(Uuid::generate()));
}

TEST_F(SessionUploadStateRepositoryTest, AFailedCommitChangesNothingAndAnnouncesNothing) {
    const auto session = Uuid::generate();
    repo.upsert(session, ArtifactSyncStatus::pending, std::nullopt);
    refuseWrites();
    clock.advance(std::chrono::seconds(1));
    EXPECT_THROW(repo.upsert(session, ArtifactSyncStatus::failed, std::string("scan failed")), ModelStoreError);
    // The first call would change a stored row and this one would add a new row; both must throw.
    EXPECT_THROW(repo.upsert(Uuid::generate(), ArtifactSyncStatus::failed, std::nullopt), ModelStoreError);

    // The one entry comes from the upsert made before the triggers, so neither failed call reached
    // the listener.
    EXPECT_EQ(announced, std::vector<Uuid>{session});
    EXPECT_EQ(rowCount("SessionUploadState"), 1);
    const auto row = repo.fetch(session);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->status(), ArtifactSyncStatus::pending);
    // The clock had moved on by a second, so a time still at 0 shows that the row was left wholly
    // untouched.
    EXPECT_EQ(row->updatedAt, at(0));
}

TEST_F(SessionUploadStateRepositoryTest, AnUnknownStoredStatusReadsAsPending) {
    const auto session = Uuid::generate();
    repo.upsert(session, ArtifactSyncStatus::uploaded, std::nullopt);
    // The capital letter makes this an unknown status, as the match is exact. It falls back to
    // pending and does not throw.
    store.write([](SQLite::Database& db) { db.exec("UPDATE \"SessionUploadState\" SET statusRaw = 'Uploaded'"); });
    EXPECT_EQ(repo.fetch(session)->status(), ArtifactSyncStatus::pending);
}

} // namespace
} // namespace kelvora
