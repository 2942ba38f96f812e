/*
 * Drives the notes sync engine against a fake API and a local repository, and checks the returned
 * counts, the log lines and the rows left behind. Tests build the remote side with server writes
 * and deletes and the local side with offline ones, then run one phase of the cycle: pushing
 * tombstones, pushing edits, comparing signals or reconciling. Failures are switched on by
 * endpoint or by topic, and some tests then switch them off to watch the retry. The api,
 * repository, notes, log and app members come from the fixture, which is built anew for each test,
 * so no state passes from one test to the next.
 */
#include <gtest/gtest.h>

#include "notes/AuthoringNotesConversions.h"
#include "notes/AuthoringNotesStore.h"
#include "notes/NotesFixture.h"
#include "notes/NotesSyncEngine.h"

namespace kelvora::testing {
namespace {

const std::string kEngine = "NotesSyncEngine";

class NotesSyncEngineTest : public NotesFixture {
protected:
    // Base class members are constructed before this one, so api, repository and clock already
    // exist when the engine receives them.
    NotesSyncEngine engine{api, repository, clock};

    // Gives 0 both for an application without a settings row and for one whose stored revision is
    // 0, so a test that must tell these apart has to read the row itself.
    std::int64_t synced(const Uuid& appId) {
        const auto s = repository.settingsEntity(appId);
        return s ? s->syncedNotesRevision : 0;
    }
    // The order of generation is kept, which lets the batch test compare slices of this list with
    // the ids that were asked for.
    static std::vector<Uuid> appIds(int count) {
        std::vector<Uuid> out;
        for (int i = 0; i < count; ++i) out.push_back(Uuid::generate());
        return out;
    }
};

TEST_F(NotesSyncEngineTest, ACycleWithNothingToDoSendsAndLogsNothing) {
    EXPECT_EQ(engine.pushTombstones({}), 0);
    EXPECT_EQ(engine.pushEdits({}), 0);
    EXPECT_TRUE(engine.checkNotes({}).empty());
    const auto summary = engine.reconcileApps(std::vector<Uuid>{});
    // Five counts are printed even at zero. The count of failed applications is absent here and
    // appears in AFailedBatchCountsEveryApplication, where it is 100.
    EXPECT_EQ(summary.description(), "0 downloaded, 0 deleted, 0 apps reconciled, 0 pushed, 0 deletes settled");
    EXPECT_TRUE(api.calls().empty());
    EXPECT_TRUE(lines(kEngine).empty());
}

// A delete carries the id of the version that was deleted here as its ifMatchId, so the server can
// refuse when the topic has moved on. Both answers, accepted and declined, settle the debt, while
// a lost connection does not.
TEST_F(NotesSyncEngineTest, OwedDeletesAreSentWithTheVersionThisMachineDeleted) {
    const auto gone = *notes.writeTopic(app, "gone", "x", std::nullopt, std::nullopt).dto.id;
    const auto declined = *notes.writeTopic(app, "declined", "x", std::nullopt, std::nullopt).dto.id;
    deleteOffline("gone");
    deleteOffline("declined");
    // Now the server holds a newer version than the one deleted here, yet the delete must still
    // name the old id, as the ifMatchId check below shows.
    api.serverWrite(app, "declined", "a teammate's newer version");
    // With no reason in the answer, the log line further down falls back to "(unknown)".
    api.setDeclineReasonOmitted(true);

    api.setFailing("delete", true);
    EXPECT_EQ(engine.pushTombstones({}), 0);
    EXPECT_TRUE(log.contains("WARN", kEngine, "📝 delete-push FAILED app=" + app.toString() +
                                                  " topic=gone — Network error: The network connection was lost.; the tombstone "
                                                  "STAYS (a dropped connection must not cancel a delete)"));
    // Nothing was settled, so the count is 0 and both tombstones wait for the next push.
    EXPECT_EQ(repository.tombstones().size(), 2u);

    api.setFailing("delete", false);
    // Drops what was recorded during the failed round, so the two calls checked below belong to
    // the retry.
    api.clearCalls();
    EXPECT_EQ(engine.pushTombstones({}), 2);
    // "declined" comes before "gone" although "gone" was deleted first: the log and the requests
    // follow the topic names here, not the time of deletion.
    EXPECT_TRUE(log.contains("INFO", kEngine, "📝 pushing 2 queued delete(s): declined→" + shortNotesId(declined) +
                                                  " gone→" + shortNotesId(gone)));
    const auto sent = api.calls("delete");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].ifMatchId, declined);
    EXPECT_EQ(sent[1].ifMatchId, gone);
    EXPECT_TRUE(log.contains("INFO", kEngine, "delete of app=" + app.toString() +
                                                  " topic=declined was declined (unknown) — dropping the debt"));
    // The declined delete leaves no tombstone either. If it stayed, the same refused delete would
    // be sent again on later pushes.
    EXPECT_TRUE(repository.tombstones().empty());
    EXPECT_FALSE(api.serverTopic(app, "gone"));
}

TEST_F(NotesSyncEngineTest, UnsentEditsArePushedAndSettled) {
    const auto existing = *notes.writeTopic(app, "existing", "v1", std::nullopt, std::nullopt).dto.id;
    writeOffline("existing", "v2-edit");
    writeOffline("new", "abc");
    // Read before the failing attempt, so the comparison at the end proves that a retry reuses the
    // identifier instead of making a new one for each send.
    const auto pushId = repository.topicEntity(app, "new")->pendingPushId;

    api.setFailing("put", true);
    EXPECT_EQ(engine.pushEdits({}), 0);
    EXPECT_TRUE(log.contains("WARN", kEngine, "could not push app=" + app.toString() +
                                                  " topic=new: Network error: The network connection was lost."));
    api.setFailing("put", false);

    EXPECT_EQ(engine.pushEdits({}), 2);
    // Sizes are the bytes of the body: "v2-edit" is 7 and "abc" is 3. In new(3B,new) the first
    // word is the topic's name and the second marks a topic with no server version yet.
    EXPECT_TRUE(log.contains("INFO", kEngine, "📝 pushing 2 unsent edit(s): existing(7B) new(3B,new)"));
    EXPECT_TRUE(log.contains("INFO", kEngine, "pushed app=" + app.toString() + " topic=new applied=true"));
    // The edits go out in the order of the log line above, so the last put is the one for "new".
    EXPECT_EQ(api.calls("put").back().body->id, pushId); // the same edit, the same identifier
    EXPECT_TRUE(repository.pendingPushTopics().empty());
    // An accepted edit replaces the stored server id. Keeping the id of "v1" would make a later
    // conditional delete name a version the server no longer has.
    EXPECT_NE(repository.topicEntity(app, "existing")->serverId, existing);
    EXPECT_EQ(api.serverTopic(app, "existing")->notes, "v2-edit");
}

// An application is behind when its signalled revision is higher than the one it last reconciled
// to: 4 against 0 at first, then 4 against 4, which is no longer behind.
TEST_F(NotesSyncEngineTest, SignalsMarkApplicationsBehindUntilReconciled) {
    const auto first = Uuid::fromString("0A000000-0000-4000-8000-000000000000");
    // The signals are passed with app first, but the result and the log list the lower id first.
    // The log shows eight characters of each id, with = before the signalled revision and @ before
    // the synced one.
    EXPECT_EQ(engine.checkNotes({{app, 4}, {first, 2}}), (std::vector<Uuid>{first, app}));
    EXPECT_TRUE(log.contains("INFO", kEngine, "📝 notes check — signals: [0A000000=2 B0000000=4]; behind: "
                                              "[0A000000@0 B0000000@0]"));

    repository.applyReconcile(first, {}, {}, AuthoringNotesAppSettings::defaults(first), 2);
    repository.applyReconcile(app, {}, {}, AuthoringNotesAppSettings::defaults(app), 4);
    EXPECT_TRUE(engine.checkNotes({{app, 4}}).empty());
    EXPECT_TRUE(log.contains("INFO", kEngine, "📝 notes check — signals: [B0000000=4]; behind: [none]"));
}

// Five topics cover the cases of the plan: a is unchanged, b is newer on the server, c is deleted
// here but not yet sent, d is deleted on the server, and e is an unsent local edit.
TEST_F(NotesSyncEngineTest, ReconcileDownloadsDeletesAndHoldsAsThePlanSays) {
    const auto a = api.serverWrite(app, "a", "a-body");
    api.serverWrite(app, "b", "b-old");
    api.serverWrite(app, "c", "c-body");
    api.serverWrite(app, "d", "d-body");
    // The first run sets the baseline with all four topics stored. The counts of the second run
    // mean nothing without it, hence the assertion.
    ASSERT_EQ(engine.reconcileApps({app}).downloaded, 4);

    api.serverWrite(app, "b", "b-new"); // a teammate's changes
    api.serverDelete(app, "d");
    deleteOffline("c");                 // this machine's, not yet sent
    writeOffline("e", "abc");

    engine.checkNotes({{app, api.revision(app)}});
    const auto summary = engine.reconcileApps({app});
    // The one download is b. The server still lists c, but its pending tombstone keeps it from
    // coming back.
    EXPECT_EQ(summary.downloaded, 1);
    // The one delete is d. The index does not list e either, but its pending push protects it from
    // being removed as a server-side delete.
    EXPECT_EQ(summary.deleted, 1);
    EXPECT_EQ(summary.appsReconciled, 1);
    EXPECT_EQ(repository.topicEntity(app, "a")->serverId, a);
    EXPECT_EQ(repository.topicEntity(app, "b")->notes, "b-new");
    EXPECT_FALSE(repository.topicEntity(app, "c"));
    EXPECT_FALSE(repository.topicEntity(app, "d"));
    EXPECT_TRUE(repository.topicEntity(app, "e")->pendingPushSince);
    EXPECT_EQ(synced(app), api.revision(app));
    EXPECT_TRUE(repository.appsAwaitingReconcile().empty());
    // The three topics in the index are a, b and c; c counts because its delete has not been sent.
    EXPECT_TRUE(log.contains("INFO", kEngine, "📝 reconcile app=" + app.toString() + " — index says revision " +
                                                  std::to_string(api.revision(app)) + ", 3 topic(s), language en"));
    EXPECT_TRUE(log.mentions(kEngine, "📝 body app=" + app.toString() + " topic=b — 5 bytes in 0ms"));
}

TEST_F(NotesSyncEngineTest, IndexesAreAskedForInBatchesOfAHundred) {
    const auto ids = appIds(250);
    const auto summary = engine.reconcileApps(ids);
    const auto asked = api.calls("indexes");
    // 250 ids make requests of 100, 100 and 50. The ids have no notes on the server, yet each
    // still counts as reconciled.
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].appIds, std::vector<Uuid>(ids.begin(), ids.begin() + 100));
    EXPECT_EQ(asked[1].appIds.size(), 100u);
    EXPECT_EQ(asked[2].appIds, std::vector<Uuid>(ids.begin() + 200, ids.end()));
    EXPECT_EQ(summary.appsReconciled, 250);
}

TEST_F(NotesSyncEngineTest, AFailedBatchCountsEveryApplication) {
    const auto ids = appIds(100);
    // Recorded signals put the ids on the awaiting list, so the last check can show that the
    // failed batch took none of them off.
    for (const auto& id : ids) repository.recordSignal(id, 1);
    api.setFailing("indexes", true);
    const auto summary = engine.reconcileApps(ids);
    EXPECT_EQ(summary.appsFailed, 100);
    EXPECT_EQ(summary.description(),
              "0 downloaded, 0 deleted, 0 apps reconciled, 0 pushed, 0 deletes settled, 100 apps failed");
    EXPECT_TRUE(log.contains("WARN", kEngine, "📝 index batch FAILED for 100 app(s) — Network error: The network "
                                              "connection was lost.; every one of them retries next cycle"));
    EXPECT_EQ(repository.appsAwaitingReconcile().size(), 100u);
}

// The faults differ in reach: a missing revision or topic id fails the whole application, an
// invalid topic name costs just that topic, and an absent index produces a warning.
TEST_F(NotesSyncEngineTest, FaultyIndexesFailOnlyTheirApplication) {
    const auto noRevision = Uuid::fromString("10000000-0000-4000-8000-000000000000");
    const auto noId = Uuid::fromString("20000000-0000-4000-8000-000000000000");
    const auto badSlug = Uuid::fromString("30000000-0000-4000-8000-000000000000");
    const auto missing = Uuid::fromString("40000000-0000-4000-8000-000000000000");
    const std::vector<Uuid> ids{noRevision, noId, badSlug, missing};
    for (const auto& id : ids) repository.recordSignal(id, 3);
    api.serverWrite(noId, "fine", "x");
    api.serverWrite(badSlug, "fine", "x");
    // Edits the answer by position, so it relies on the fake listing the indexes in the order of
    // ids. The last one is popped at the end, after the first three have been changed.
    api.setIndexShaper([&](std::vector<AuthoringNotesIndexDTO>& indexes) {
        indexes[0].notesRevision.reset();
        indexes[1].topics.push_back({"no-id", "flow", "", 1, std::nullopt, std::nullopt, std::nullopt});
        indexes[2].topics.push_back({"../../users", "flow", "", 1, std::nullopt, std::nullopt, Uuid::generate()});
        // Equals the signal of 3 recorded above, so a successful reconcile can take badSlug off
        // the awaiting list.
        indexes[2].notesRevision = 3;
        indexes.pop_back();
    });

    const auto summary = engine.reconcileApps(ids);
    // The two failures are noRevision and noId. The missing application counts as neither failed
    // nor reconciled, so the counts add up to 3 for 4 ids, but it stays on the awaiting list.
    EXPECT_EQ(summary.appsFailed, 2);
    EXPECT_EQ(summary.appsReconciled, 1);
    EXPECT_TRUE(log.contains("WARN", kEngine, "📝 index batch — asked for 4 app(s), got 3; the missing ones are "
                                              "invisible to this machine"));
    EXPECT_TRUE(log.contains("WARN", kEngine, "📝 reconcile FAILED app=" + noRevision.toString() +
                                                  " — Validation Error: authoring-notes index for " +
                                                  noRevision.toString() + " carried no notesRevision; revision "
                                                                          "unmoved, whole application retries next cycle"));
    EXPECT_TRUE(log.mentions(kEngine, "authoring-notes index for " + noId.toString() +
                                          " carried topic 'no-id' with no id"));
    EXPECT_TRUE(log.mentions(kEngine, "lists topic '../../users', which is not a valid topic name — skipped"));
    for (const auto& call : api.calls("get")) EXPECT_NE(call.topic, "../../users");
    EXPECT_TRUE(repository.topicEntity(badSlug, "fine"));
    EXPECT_EQ(repository.appsAwaitingReconcile(), (std::vector<Uuid>{noRevision, noId, missing}));
}

// An application's changes are applied together or not at all: "kept" could have been updated to
// v2, but the failed download of "broken" holds it back. The other application in the same call is
// unaffected.
TEST_F(NotesSyncEngineTest, AFailedDownloadLeavesItsApplicationAsItWas) {
    const auto other = Uuid::fromString("C0000000-0000-4000-8000-000000000000");
    api.serverWrite(app, "kept", "v1");
    engine.reconcileApps({app});
    // A copy of the whole row, so the later comparison covers each field that its equality looks
    // at, not just the body.
    const auto before = *repository.topicEntity(app, "kept");
    const auto syncedBefore = synced(app);

    api.serverWrite(app, "kept", "v2");
    api.serverWrite(app, "broken", "x");
    api.serverWrite(other, "fine", "x");
    api.setFailingTopic("broken", true);
    const auto summary = engine.reconcileApps({app, other});
    EXPECT_EQ(summary.appsFailed, 1);
    EXPECT_EQ(summary.appsReconciled, 1);
    EXPECT_EQ(*repository.topicEntity(app, "kept"), before);
    EXPECT_FALSE(repository.topicEntity(app, "broken"));
    // The unmoved revision is what keeps the application behind, so that a later cycle tries it
    // again.
    EXPECT_EQ(synced(app), syncedBefore);
    EXPECT_TRUE(repository.topicEntity(other, "fine"));
}

} // namespace
} // namespace kelvora::testing
