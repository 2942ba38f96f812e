/*
 * Runs the notes repository against the fixture's database, with a manual clock and a captured
 * log. A local write leaves a pending push and a local delete of a topic known to the server
 * leaves a tombstone; both are debts that later calls settle. Reconciling takes two steps, a plan
 * made from the server's index and an apply that must land as a whole, and local changes may come
 * between them. The tests check return values, stored rows and exact log texts, so rewording a log
 * line breaks them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "notes/AuthoringNotesConversions.h"
#include "notes/NotesFixture.h"

namespace kelvora::testing {
namespace {

using namespace std::chrono_literals;
using Case = AuthoringNotesError::Case;
const std::string kRepo = "AuthoringNotesRepository";

class AuthoringNotesRepositoryTest : public NotesFixture {
protected:
    // An absent kind or description is not the same as an empty one: absent keeps what is stored,
    // empty overwrites it.
    AuthoringNotesTopic write(const std::string& slug, const std::string& notes = "n",
                              std::optional<std::string> kind = std::nullopt,
                              std::optional<std::string> description = std::nullopt) {
        return repository.upsertLocal(app, slug, notes, kind, description);
    }
    // Turns a refused write into its error case and gives no value when the write went through.
    // Exceptions of other types pass on and fail the test.
    std::optional<Case> refusal(const std::string& slug, const std::string& notes) {
        try {
            write(slug, notes);
            return std::nullopt;
        } catch (const AuthoringNotesError& e) {
            return e.errorCase();
        }
    }
    // Keeps the order of the index, so comparing the result checks the sorting too.
    std::vector<std::string> slugs(const Uuid& appId) {
        std::vector<std::string> out;
        for (const auto& t : repository.index(appId).topics) out.push_back(t.topic);
        return out;
    }
    // The topic must exist, as the lookup is dereferenced unchecked; use topicEntity to test for
    // absence.
    AuthoringNotesTopic stored(const std::string& slug) { return toDomain(*repository.topicEntity(app, slug)); }
};

TEST_F(AuthoringNotesRepositoryTest, IndexOfAnUnknownApplicationUsesTheDefaultsAndStoresNothing) {
    const auto index = repository.index(app);
    EXPECT_EQ(index.settings, AuthoringNotesAppSettings::defaults(app));
    EXPECT_TRUE(index.topics.empty());
    // Reading the index must not create a settings record as a side effect.
    EXPECT_FALSE(repository.settingsEntity(app));

    // Written out of order on purpose. A shorter slug precedes its extensions and the hyphen sorts
    // before letters, which gives a, a-b, b, checkout.
    for (const auto* slug : {"checkout", "b", "a-b", "a"}) write(slug);
    EXPECT_EQ(slugs(app), (std::vector<std::string>{"a", "a-b", "b", "checkout"}));
}

TEST_F(AuthoringNotesRepositoryTest, LocalWritesInsertThenRewriteWithAFreshPushIdentifier) {
    const auto first = write("login", "one");
    EXPECT_EQ(first.kind, "general");
    EXPECT_EQ(first.topicDescription, "");
    EXPECT_EQ(first.pendingPushSince, clock.now());
    EXPECT_FALSE(first.serverId);
    EXPECT_TRUE(logged(kRepo, "upsertLocal(insert) — app=" + app.toString() + " topic=login size=3 pushId=" +
                                  shortNotesId(first.pendingPushId) + " (never been on a server)"));

    // The clock moves so that the time of the first edit, which must be kept, can be told from the
    // time of the rewrite.
    clock.advance(1min);
    const auto second = write("login", "three", "recipe", "How to log in");
    EXPECT_EQ(second.pendingPushSince, first.pendingPushSince); // the oldest unaccepted edit
    // Each write takes a new identifier, which is how applyPushed later tells whether the edit the
    // server accepted is still the latest one.
    EXPECT_NE(second.pendingPushId, first.pendingPushId);
    EXPECT_EQ(second.updatedAt, clock.now());
    EXPECT_EQ(second.size, 5);
    EXPECT_TRUE(logged(kRepo, "upsertLocal(update) — app=" + app.toString() + " topic=login size=5 pushId=" +
                                  shortNotesId(second.pendingPushId) + " serverId=nil"));

    EXPECT_EQ(write("login", "x").kind, "recipe"); // absent kind and description are kept
    EXPECT_EQ(stored("login").topicDescription, "How to log in");
    EXPECT_EQ(write("login", "x", std::nullopt, "").topicDescription, "");
}

// A topic in step has no pending time, so the edit sets one at the current clock. A rewrite of a
// topic already pending would keep the older time instead.
TEST_F(AuthoringNotesRepositoryTest, AWriteOfATopicInStepStartsADebtAndKeepsTheServerId) {
    const auto serverId = Uuid::generate();
    storeInStep("login", serverId);
    clock.advance(5s);
    const auto written = write("login", "edited");
    EXPECT_EQ(written.pendingPushSince, clock.now());
    EXPECT_EQ(written.serverId, serverId);
    EXPECT_TRUE(logged(kRepo, "serverId=" + shortNotesId(serverId)));
}

TEST_F(AuthoringNotesRepositoryTest, SizeAndSlugRulesInTheirOrder) {
    // Two bytes but one character, to show that the limit counts bytes: 16384 of them make exactly
    // 32768 bytes and pass, one more makes 32770 and is refused.
    const std::string twoByte = "\xC3\xA9"; // é
    std::string twoBytes16384;
    for (int i = 0; i < 16384; ++i) twoBytes16384 += twoByte;
    // The last case breaks both rules, with a bad slug and 40000 bytes, and must report the slug:
    // that check comes first. Empty notes are allowed.
    const struct {
        std::string slug;
        std::string notes;
        std::optional<Case> refused;
    } cases[] = {
        {"exact", std::string(32768, 'x'), std::nullopt},
        {"over", std::string(32769, 'x'), Case::topicTooLarge},
        {"two-byte", twoBytes16384, std::nullopt},
        {"two-byte-over", twoBytes16384 + twoByte, Case::topicTooLarge},
        {"empty", "", std::nullopt},
        {"Bad Slug", std::string(40000, 'x'), Case::invalidTopicSlug},
    };
    for (const auto& c : cases) EXPECT_EQ(refusal(c.slug, c.notes), c.refused) << c.slug;

    try {
        write("over", std::string(32769, 'x'));
        FAIL();
    } catch (const AuthoringNotesError& e) {
        EXPECT_EQ(e.size(), 32769);
        EXPECT_EQ(e.limit(), 32768);
    }
    EXPECT_EQ(stored("two-byte").size, 32768);
    // A refused write must leave no record behind.
    EXPECT_FALSE(repository.topicEntity(app, "over"));
}

TEST_F(AuthoringNotesRepositoryTest, TheCountRuleRefusesOnlyNewTopics) {
    // Slugs t0 to t499 fill the default limit of 500 exactly.
    for (int i = 0; i < 500; ++i) write(std::string("t").append(std::to_string(i)));
    try {
        write("t500");
        FAIL();
    } catch (const AuthoringNotesError& e) {
        EXPECT_EQ(e.errorCase(), Case::tooManyTopics);
        EXPECT_EQ(e.limit(), 500);
    }
    // Rewriting a stored topic adds nothing to the count, so it must work even at the limit.
    EXPECT_NO_THROW(write("t499", "rewritten"));
    EXPECT_EQ(repository.index(app).topics.size(), 500u);
}

TEST_F(AuthoringNotesRepositoryTest, ACountRefusalKeepsTheTombstoneItWouldHaveSuperseded) {
    const auto serverId = Uuid::generate();
    storeInStep("gone", serverId);
    write("other");
    ASSERT_TRUE(repository.deleteLocal(app, "gone"));
    // Lowers the limit to one topic. As "other" already takes that place, writing "gone" again
    // would be a second topic and is refused.
    repository.applyServer({app, "en", 32768, 1});

    EXPECT_EQ(refusal("gone", "again"), Case::tooManyTopics);
    const auto tombstones = repository.tombstones();
    // The refused write must not have removed the tombstone on its way: it still carries the
    // server id of a delete the server has yet to hear about.
    ASSERT_EQ(tombstones.size(), 1u);
    EXPECT_EQ(tombstones[0].lastServerId, serverId);
}

// Writing a deleted slug again cancels the queued delete. The topic starts over as a new one and
// does not inherit the server id its tombstone held.
TEST_F(AuthoringNotesRepositoryTest, AWriteSupersedesTheSlugsTombstone) {
    storeInStep("gone", Uuid::generate());
    repository.deleteLocal(app, "gone");
    const auto written = write("gone", "back");
    EXPECT_TRUE(repository.tombstones().empty());
    EXPECT_FALSE(written.serverId);
    EXPECT_TRUE(logged(kRepo, "topic=gone size=4 pushId=" + shortNotesId(written.pendingPushId) +
                                  " (never been on a server)"));
}

TEST_F(AuthoringNotesRepositoryTest, PendingTopicsAndTombstonesSortByApplicationTextThenSlug) {
    const auto digitApp = Uuid::fromString("10000000-0000-4000-8000-000000000000");
    const auto letterApp = Uuid::fromString("A0000000-0000-4000-8000-000000000000");
    // Applications and slugs are both inserted in reverse order, so the expected order can only
    // come from sorting.
    for (const auto& id : {letterApp, digitApp})
        for (const auto* slug : {"b", "a"}) {
            repository.upsertLocal(id, slug, "n", std::nullopt, std::nullopt);
            // Applying a copy of a topic that is not stored inserts it with its server id, which
            // is what makes the delete on the next line leave a tombstone.
            repository.applyPushed(serverCopy(std::string(slug) + "-kept", Uuid::generate(), "n", &id), Uuid::generate());
            repository.deleteLocal(id, std::string(slug) + "-kept");
        }
    storeInStep("clean", Uuid::generate());
    write("never");
    // Takes the pending time away from a topic without a server id. It must still count as
    // pending, since the server has not got it, while "clean" has a server id and no debt and
    // stays out.
    execSql("UPDATE AuthoringNotesTopicEntity SET pendingPushSince = NULL WHERE topic = 'never'");

    std::vector<std::string> pending;
    // Shortens each entry to the first character of the application id plus the slug: "1a" is
    // topic a of the application starting with 1.
    for (const auto& t : repository.pendingPushTopics()) pending.push_back(t.appId.toString().substr(0, 1) + t.topic);
    EXPECT_EQ(pending, (std::vector<std::string>{"1a", "1b", "Aa", "Ab", "Bnever"}));
    std::vector<std::string> tombstones;
    for (const auto& t : repository.tombstones()) tombstones.push_back(t.appId.toString().substr(0, 1) + t.topic);
    EXPECT_EQ(tombstones, (std::vector<std::string>{"1a-kept", "1b-kept", "Aa-kept", "Ab-kept"}));
}

TEST_F(AuthoringNotesRepositoryTest, LocalDeletes) {
    // Deleting an unknown topic is no error: it returns false and logs nothing.
    EXPECT_FALSE(repository.deleteLocal(app, "missing"));
    EXPECT_FALSE(logged(kRepo, "missing"));

    // Without a server id there is nobody to tell, so the topic goes without leaving a tombstone.
    write("local");
    EXPECT_TRUE(repository.deleteLocal(app, "local"));
    EXPECT_TRUE(repository.tombstones().empty());
    EXPECT_TRUE(logged(kRepo, "delete — app=" + app.toString() +
                                  " topic=local was never on the server; nothing to tell it"));

    const auto first = Uuid::generate();
    storeInStep("shared", first);
    EXPECT_TRUE(repository.deleteLocal(app, "shared"));
    EXPECT_EQ(repository.tombstoneEntity(app, "shared")->lastServerId, first);
    EXPECT_TRUE(logged(kRepo, "topic=shared tombstoned with ifMatchId=" + shortNotesId(first)));

    // Downloaded again and deleted again: the tombstone takes the new version and time.
    const auto second = Uuid::generate();
    // Separates the two deletes in time, so the check below can tell a refreshed tombstone from
    // the old one.
    clock.advance(1h);
    repository.applyPushed(serverCopy("shared", second), Uuid::generate());
    repository.deleteLocal(app, "shared");
    const auto tombstone = repository.tombstoneEntity(app, "shared");
    EXPECT_EQ(tombstone->lastServerId, second);
    EXPECT_EQ(tombstone->deletedAt, clock.now());
    // The second delete must update the existing tombstone and not add another for the same slug.
    EXPECT_EQ(repository.tombstones().size(), 1u);

    // The slug rule holds for deletes as well: an invalid slug throws, where a valid but unknown
    // one returns false.
    EXPECT_THROW(repository.deleteLocal(app, "../x"), AuthoringNotesError);
}

TEST_F(AuthoringNotesRepositoryTest, ClearTombstoneAndDeleteAll) {
    // Clearing a tombstone that does not exist does not throw and is logged all the same.
    repository.clearTombstone(app, "none");
    EXPECT_TRUE(logged(kRepo, "clearTombstone — app=" + app.toString() + " topic=none; the delete debt is settled"));

    EXPECT_EQ(repository.deleteAll(app), 0);
    EXPECT_TRUE(logged(kRepo, "deleteAll — app=" + app.toString() + " deleted=0"));

    storeInStep("gone", Uuid::generate());
    repository.deleteLocal(app, "gone");
    write("a");
    write("b");
    repository.setLanguage(app, "de");
    // Counts and removes topics only. The tombstone of "gone" and the application's language must
    // stay.
    EXPECT_EQ(repository.deleteAll(app), 2);
    EXPECT_TRUE(repository.index(app).topics.empty());
    EXPECT_EQ(repository.tombstones().size(), 1u);
    EXPECT_EQ(repository.settingsEntity(app)->language, "de");
}

TEST_F(AuthoringNotesRepositoryTest, LanguageChangesAndRestores) {
    // The application has no settings record yet, so this creates one with the default limits and
    // both revisions at zero.
    repository.setLanguage(app, "fr");
    const auto created = *repository.settingsEntity(app);
    EXPECT_EQ(created.language, "fr");
    EXPECT_EQ(created.maxBytesPerTopic, 32768);
    EXPECT_EQ(created.maxTopics, 500);
    EXPECT_EQ(created.syncedNotesRevision, 0);
    EXPECT_EQ(created.seenNotesRevision, 0);
    EXPECT_TRUE(logged(kRepo, "setLanguage — app=" + app.toString() + " language=fr"));

    // Restores only if the stored language is still the one passed second. It is "fr" and not "de"
    // here, so nothing changes and the result is false.
    EXPECT_FALSE(repository.restoreLanguage(app, "de", "en")); // no longer ours
    EXPECT_EQ(repository.settingsEntity(app)->language, "fr");
    EXPECT_TRUE(repository.restoreLanguage(app, "fr", "en"));
    EXPECT_EQ(repository.settingsEntity(app)->language, "en");
}

TEST_F(AuthoringNotesRepositoryTest, ApplyPushedHonoursThePushIdentifier) {
    const auto pushed = write("login", "one");
    const auto serverId = Uuid::generate();
    clock.advance(2s);
    // The identifier matches the pending edit, so the push settles it: pending time and identifier
    // are cleared and the sync time is stamped.
    EXPECT_TRUE(repository.applyPushed(serverCopy("login", serverId, "one"), *pushed.pendingPushId));
    auto now = stored("login");
    EXPECT_FALSE(now.hasUnpushedEdit());
    EXPECT_FALSE(now.pendingPushId);
    EXPECT_EQ(now.lastServerSyncAt, clock.now());
    EXPECT_EQ(now.serverId, serverId);
    EXPECT_TRUE(logged(kRepo, "applyPushed — app=" + app.toString() + " topic=login accepted as serverId=" +
                                  shortNotesId(serverId)));

    const auto first = write("login", "two");
    const auto newer = write("login", "three");
    // This answers the push of "two", but "three" has been written since under a new identifier.
    // The result is false, the newer text stays and so does its debt; overwriting it would lose
    // the user's edit.
    EXPECT_FALSE(repository.applyPushed(serverCopy("login", Uuid::generate(), "two"), *first.pendingPushId));
    now = stored("login");
    EXPECT_EQ(now.notes, "three");
    EXPECT_EQ(now.pendingPushId, newer.pendingPushId);
    EXPECT_TRUE(logged(kRepo, "topic=login was edited again mid-push; the newer edit keeps its debt"));

    // No longer stored: the backend's copy comes back as a new topic.
    EXPECT_TRUE(repository.applyPushed(serverCopy("elsewhere", Uuid::generate()), Uuid::generate()));
    EXPECT_TRUE(repository.topicEntity(app, "elsewhere"));

    // A copy without a server id lands with a fresh debt.
    auto noId = serverCopy("no-id", Uuid::generate());
    // The server id is optional in the copy, so applying it must cope with a missing one.
    noId.serverId.reset();
    EXPECT_TRUE(repository.applyPushed(noId, Uuid::generate()));
    EXPECT_TRUE(stored("no-id").hasUnpushedEdit());
    EXPECT_TRUE(stored("no-id").pendingPushId);
    EXPECT_TRUE(logged(kRepo, "topic=no-id accepted as serverId=nil"));
}

TEST_F(AuthoringNotesRepositoryTest, SignalsRaiseTheSeenRevisionAndMarkApplicationsBehind) {
    repository.recordSignal(app, 5);
    const auto settings = *repository.settingsEntity(app);
    EXPECT_EQ(settings.seenNotesRevision, 5);
    EXPECT_EQ(settings.syncedNotesRevision, 0);
    EXPECT_TRUE(logged(kRepo, "📝 signal app=" + app.toString() + " — seen 0→5, synced 0; reconcile owed"));
    // Remembers the number of log lines, because the repeated signal 5 and the late signal 3 must
    // neither log nor change anything. The seen revision only rises.
    const auto before = log.category(kRepo).size();
    repository.recordSignal(app, 5);
    repository.recordSignal(app, 3);
    EXPECT_EQ(log.category(kRepo).size(), before);
    EXPECT_EQ(repository.settingsEntity(app)->seenNotesRevision, 5);

    // Sorts ahead of the fixture's application although its signal comes later, so the result
    // below also checks the order.
    const auto first = Uuid::fromString("00000000-0000-4000-8000-000000000009");
    repository.recordSignal(first, 1);
    // The new record has both revisions at zero. Nothing is owed, so it must not be listed.
    repository.setLanguage(Uuid::generate(), "de"); // a record in step
    EXPECT_EQ(repository.appsAwaitingReconcile(), (std::vector<Uuid>{first, app}));
}

// The first apply brings the application to revision 4. Marking it must make it count as behind,
// yet not so far that revision 4, reported again by the second apply, fails to settle it.
// Otherwise the application would stay behind until the server's revision moved.
TEST_F(AuthoringNotesRepositoryTest, MarkingAReconcileOwedLetsTheBackendsRevisionSettleIt) {
    repository.applyReconcile(app, {}, {}, AuthoringNotesAppSettings::defaults(app), 4);
    EXPECT_TRUE(repository.appsAwaitingReconcile().empty());
    repository.markReconcileOwed(app);
    EXPECT_EQ(repository.appsAwaitingReconcile(), std::vector<Uuid>{app});
    repository.applyReconcile(app, {}, {}, AuthoringNotesAppSettings::defaults(app), 4);
    EXPECT_TRUE(repository.appsAwaitingReconcile().empty());
}

TEST_F(AuthoringNotesRepositoryTest, PlanClassifiesEverySlug) {
    const auto idA = Uuid::generate(), idB = Uuid::generate(), idC = Uuid::generate(), idD = Uuid::generate();
    storeInStep("a", idA);
    storeInStep("b", Uuid::generate());
    storeInStep("c", idC);
    repository.deleteLocal(app, "c");
    storeInStep("d", idD);
    write("e");

    // Topic a has the server's id and is unchanged; b has another id and is downloaded. c is
    // listed by the server but queued for deletion, so it is held. d has a server id but is gone
    // from the server's list, so it is deleted. e is an unpushed local edit and is held. The local
    // count is 4 because c is no longer a topic.
    const auto plan = repository.planReconcile(app, {{"a", idA}, {"b", idB}, {"c", idC}});
    EXPECT_EQ(plan.topicsToDownload, std::vector<std::string>{"b"});
    EXPECT_EQ(plan.topicsToDelete, std::vector<std::string>{"d"});
    EXPECT_TRUE(logged(kRepo, "📝 plan app=" + app.toString() +
                                  " — server 3, local 4 ⇒ download [b], delete [d], unchanged 1, held "
                                  "[c:delete-queued,e:unpushed-edit]"));
    const auto e = stored("e");
    EXPECT_TRUE(logged(kRepo, "e(nil,dirty→" + shortNotesId(e.pendingPushId) + ",local-only)"));
    EXPECT_TRUE(logged(kRepo, "tombstones=[c→" + shortNotesId(idC) + "]"));
}

TEST_F(AuthoringNotesRepositoryTest, PlanEdgeCases) {
    write("n");
    // Leaves a topic that is neither marked as edited nor known to the server, a state the calls
    // shown here do not produce by themselves.
    execSql("UPDATE AuthoringNotesTopicEntity SET pendingPushSince = NULL WHERE topic = 'n'");
    // Its absence from the server's list does not mean it was deleted there, since it has no
    // server id. It must be held, or its only copy would be lost.
    EXPECT_TRUE(repository.planReconcile(app, {}).topicsToDelete.empty());
    EXPECT_TRUE(logged(kRepo, "held [n:never-pushed]"));
    // Once the server lists the slug, its version is taken, as no unpushed edit protects the local
    // one.
    EXPECT_EQ(repository.planReconcile(app, {{"n", Uuid::generate()}}).topicsToDownload, std::vector<std::string>{"n"});

    const auto id = Uuid::generate();
    storeInStep("dirty", id);
    write("dirty", "edited");
    // "dirty" is held even though its id matches. "twice" appears two times but counts and
    // downloads once, so the server count is 2, and the local topics are "n" and "dirty".
    const auto plan = repository.planReconcile(app, {{"dirty", id}, {"twice", id}, {"twice", Uuid::generate()}});
    EXPECT_EQ(plan.topicsToDownload, std::vector<std::string>{"twice"});
    EXPECT_TRUE(logged(kRepo, "server 2, local 2 ⇒ download [twice], delete [], unchanged 0, held "
                              "[dirty:unpushed-edit,n:never-pushed]"));

    storeInStep("same", id);
    // For a repeated slug the last entry decides. It carries the stored id here, so there is
    // nothing to download.
    EXPECT_TRUE(repository.planReconcile(app, {{"same", Uuid::generate()}, {"same", id}}).topicsToDownload.empty());
}

TEST_F(AuthoringNotesRepositoryTest, ApplyReconcileLandsWholeAndDropsWhatChangedSincePlanning) {
    storeInStep("dirty", Uuid::generate());
    storeInStep("queued", Uuid::generate());
    storeInStep("stale", Uuid::generate());
    // "queued" and "stale" are missing from the server's list and are planned for deletion.
    // "dirty" has another id there and "new" is not stored, so both are planned for download.
    const auto plan = repository.planReconcile(app, {{"dirty", Uuid::generate()}, {"new", Uuid::generate()}});
    ASSERT_EQ(plan.topicsToDownload, (std::vector<std::string>{"dirty", "new"}));
    ASSERT_EQ(plan.topicsToDelete, (std::vector<std::string>{"queued", "stale"}));
    // From here on the state moves away from the plan: one topic is edited, another is deleted
    // locally and a newer signal arrives, as can happen while downloads are under way.
    write("dirty", "mine");
    repository.deleteLocal(app, "queued");
    repository.recordSignal(app, 9);

    clock.advance(1s);
    // Apply has to check each item again. The download of "dirty" is dropped in favour of the
    // local edit, and the delete of "queued" is dropped because its tombstone already stands for
    // it. "new" and "stale" go through.
    repository.applyReconcile(app, {serverCopy("dirty", Uuid::generate(), "theirs"), serverCopy("new", Uuid::generate())},
                              plan.topicsToDelete, {app, "de", 1000, 10}, 7);
    EXPECT_EQ(stored("dirty").notes, "mine");
    EXPECT_EQ(stored("new").lastServerSyncAt, clock.now());
    EXPECT_FALSE(repository.topicEntity(app, "stale"));
    EXPECT_TRUE(repository.tombstoneEntity(app, "queued"));
    const auto settings = *repository.settingsEntity(app);
    EXPECT_EQ(toDomain(settings), (AuthoringNotesAppSettings{app, "de", 1000, 10}));
    EXPECT_EQ(settings.syncedNotesRevision, 7);
    EXPECT_EQ(settings.seenNotesRevision, 9); // below the seen revision: still behind
    EXPECT_EQ(repository.appsAwaitingReconcile(), std::vector<Uuid>{app});
    EXPECT_TRUE(logged(kRepo, "📝 apply app=" + app.toString() +
                                  " — dropped 1 download(s) and 1 delete(s) that went dirty or got queued for "
                                  "deletion mid-flight"));
    // The counts are of what really landed, not of what was planned: two downloads and two deletes
    // were handed in and one of each was carried out.
    EXPECT_TRUE(logged(kRepo, "reconciled app=" + app.toString() + " — 1 downloaded, 1 deleted, revision=7"));
}

TEST_F(AuthoringNotesRepositoryTest, AFailedApplyReconcileLeavesEverythingAsItWas) {
    storeInStep("kept", Uuid::generate(), "old");
    // Creates the settings record with seen 3 and synced 0. The apply below carries revision 3, so
    // if it landed in part the application would no longer be listed as behind.
    repository.recordSignal(app, 3);
    // Copies of both rows, taken before the triggers exist, to compare whole records after the
    // failure.
    const auto topicBefore = *repository.topicEntity(app, "kept");
    const auto settingsBefore = *repository.settingsEntity(app);
    // The settings are written last: the topic changes before it must roll back with it.
    for (const auto* when : {"INSERT", "UPDATE"})
        execSql(std::string("CREATE TRIGGER refuse_") + when + " BEFORE " + when +
                " ON AuthoringNotesAppSettingsEntity BEGIN SELECT RAISE(ABORT, 'disk full'); END");

    // The batch overwrites one topic, adds another and changes the settings, so each kind of write
    // would leave a trace if it were not rolled back. The type of the exception is left open.
    EXPECT_ANY_THROW(repository.applyReconcile(app, {serverCopy("kept", Uuid::generate(), "new"),
                                                     serverCopy("added", Uuid::generate())},
                                               {"kept"}, {app, "de", 1, 1}, 3));
    EXPECT_EQ(*repository.topicEntity(app, "kept"), topicBefore);
    EXPECT_FALSE(repository.topicEntity(app, "added"));
    EXPECT_EQ(*repository.settingsEntity(app), settingsBefore);
    EXPECT_EQ(repository.appsAwaitingReconcile(), std::vector<Uuid>{app});
    // Only the start of the message is fixed; the text after the colon depends on the error.
    EXPECT_TRUE(logged(kRepo, "reconcile app=" + app.toString() + " rolled back: "));
}

} // namespace
} // namespace kelvora::testing
