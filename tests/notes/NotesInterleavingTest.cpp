// The store writing from other threads while the sync engine waits on the backend.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "notes/AuthoringNotesStore.h"
#include "notes/NotesFixture.h"
#include "notes/NotesSyncEngine.h"
#include "team/TeamApiError.h"

namespace kelvora::testing {
namespace {

class NotesInterleavingTest : public NotesFixture {
protected:
    // Shares the repository, backend and clock with the store, so both sides work on the same
    // rows.
    NotesSyncEngine engine{api, repository, clock};
};

TEST_F(NotesInterleavingTest, AWriteDuringAPushKeepsItsOwnDebt) {
    writeOffline("login", "first");
    api.holdNext("put");
    int pushed = -1;
    std::thread sync([&] { pushed = engine.pushEdits({}); });
    // Without this wait the second write could land before the push has read the first edit, and
    // nothing would overlap.
    api.waitUntilHeld();
    // Its own put is not held, because the hold is already taken. The failure is switched off
    // again before the release, so the first put still succeeds.
    writeOffline("login", "second"); // lands while the first edit is on its way
    const auto newer = repository.topicEntity(app, "login")->pendingPushId;
    api.release();
    sync.join();

    // The backend accepted "first", but that answer belongs to an older push id than the one now
    // pending, so it settles nothing and is not counted.
    EXPECT_EQ(pushed, 0);
    EXPECT_TRUE(log.contains("INFO", "NotesSyncEngine", "pushed app=" + app.toString() + " topic=login applied=false"));
    const auto stored = *repository.topicEntity(app, "login");
    EXPECT_EQ(stored.notes, "second");
    EXPECT_EQ(stored.pendingPushId, newer);
    EXPECT_TRUE(stored.pendingPushSince);

    EXPECT_EQ(engine.pushEdits({}), 1); // the next cycle sends the newer edit
    EXPECT_EQ(api.serverTopic(app, "login")->notes, "second");
}

TEST_F(NotesInterleavingTest, ADeleteAndAWriteDuringDownloadsAreDroppedAndCounted) {
    api.serverWrite(app, "edited", "v1");
    api.serverWrite(app, "removed", "v1");
    // Brings both topics in step locally, so the next reconcile has one download and one deletion
    // to plan.
    engine.reconcileApps({app});
    api.serverWrite(app, "edited", "v2 from a teammate");
    api.serverDelete(app, "removed");

    // "edited" is the one topic to download, so the reconcile stops here with its plan made but
    // not yet applied.
    api.holdNext("get");
    NotesSyncEngine::Summary summary;
    std::thread sync([&] { summary = engine.reconcileApps({app}); });
    api.waitUntilHeld();
    writeOffline("edited", "mine");
    deleteOffline("removed");
    api.release();
    sync.join();

    // The summary counts the plan, one download and one deletion, whereas the repository's log
    // line below counts what was applied, zero of each.
    EXPECT_EQ(summary.downloaded, 1); // as planned
    EXPECT_EQ(summary.deleted, 1);
    EXPECT_EQ(repository.topicEntity(app, "edited")->notes, "mine");
    EXPECT_TRUE(repository.tombstoneEntity(app, "removed"));
    EXPECT_TRUE(log.contains("INFO", "AuthoringNotesRepository",
                             "📝 apply app=" + app.toString() +
                                 " — dropped 1 download(s) and 1 delete(s) that went dirty or got queued for deletion "
                                 "mid-flight"));
    EXPECT_TRUE(log.mentions("AuthoringNotesRepository", "reconciled app=" + app.toString() + " — 0 downloaded, 0 deleted"));
}

TEST_F(NotesInterleavingTest, AFailedCommitOfAReconcileChangesNothing) {
    api.serverWrite(app, "kept", "v1");
    engine.reconcileApps({app});
    api.serverWrite(app, "kept", "v2");
    api.serverWrite(app, "added", "x");
    // Marks the application as owing a reconcile, so the test can check that the failed attempt
    // does not clear that mark.
    repository.recordSignal(app, api.revision(app));
    const auto topicBefore = *repository.topicEntity(app, "kept");
    const auto settingsBefore = *repository.settingsEntity(app);
    // Makes any new or changed settings row abort. Covering both statements means the test does
    // not depend on which one the repository uses.
    for (const auto* when : {"INSERT", "UPDATE"})
        execSql(std::string("CREATE TRIGGER refuse_") + when + " BEFORE " + when +
                " ON AuthoringNotesAppSettingsEntity BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");

    const auto summary = engine.reconcileApps({app});
    EXPECT_EQ(summary.appsFailed, 1);
    // The downloads must be undone along with the settings. Keeping them alone would leave topics
    // newer than the state recorded for them.
    EXPECT_EQ(*repository.topicEntity(app, "kept"), topicBefore);
    EXPECT_FALSE(repository.topicEntity(app, "added"));
    EXPECT_EQ(*repository.settingsEntity(app), settingsBefore);
    EXPECT_EQ(repository.appsAwaitingReconcile(), std::vector<Uuid>{app});
    EXPECT_TRUE(log.mentions("NotesSyncEngine", "📝 reconcile FAILED app=" + app.toString() + " — "));
}

TEST_F(NotesInterleavingTest, ConcurrentWritesOfTheLastFreeTopicLetOnlyOneIn) {
    // Allows three topics and two are stored next, so four threads compete for one place: one gets
    // in and three are refused. Were the count and the insert separable, several could see two
    // topics and all go ahead.
    repository.applyServer({app, "en", 32768, 3});
    repository.upsertLocal(app, "first", "x", std::nullopt, std::nullopt);
    repository.upsertLocal(app, "second", "x", std::nullopt, std::nullopt);
    std::atomic<int> accepted{0}, refused{0};
    std::vector<std::thread> writers;
    for (int i = 0; i < 4; ++i)
        writers.emplace_back([&, i] {
            try {
                repository.upsertLocal(app, "third-" + std::to_string(i), "x", std::nullopt, std::nullopt);
                ++accepted;
            } catch (const AuthoringNotesError& e) {
                // Another error case is left uncounted, so it shows up as a refused total below 3.
                if (e.errorCase() == AuthoringNotesError::Case::tooManyTopics) ++refused;
            }
        });
    for (auto& w : writers) w.join();
    EXPECT_EQ(accepted.load(), 1);
    EXPECT_EQ(refused.load(), 3);
    EXPECT_EQ(repository.index(app).topics.size(), 3u);
}

TEST_F(NotesInterleavingTest, AFailedLanguageChangeLeavesALaterOneStanding) {
    api.holdNext("language");
    std::thread first([&] { EXPECT_THROW(notes.setLanguage(app, "fr"), TeamApiError); });
    api.waitUntilHeld();
    // Runs to completion on both sides while the change to "fr" is still waiting.
    notes.setLanguage(app, "de");
    // Set before the release, so the held call fails once it wakes.
    api.setFailing("language", true);
    api.release();
    first.join();
    // The failed change must not put back the language from before it started, as that would undo
    // "de".
    EXPECT_EQ(repository.settingsEntity(app)->language, "de");
    EXPECT_EQ(api.language(app), "de");
}

} // namespace
} // namespace kelvora::testing
