/*
 * Drives the notes store end to end against a real repository on a temporary database and an
 * in-memory backend. Writes, deletes, resets and language changes go out to the backend within the
 * same call, while index and single-topic reads are answered from the local rows. The tests
 * therefore compare up to four traces of one action: the returned result with its provenance, the
 * stored rows and tombstones, the calls the backend recorded, and the exact log lines. Offline
 * states come from switching one backend operation to fail, so a failure reaches the store as a
 * network error.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "notes/AuthoringNotesStore.h"
#include "notes/NotesFixture.h"
#include "team/TeamApiError.h"

namespace kelvora::testing {
namespace {

using namespace std::chrono_literals;
const std::string kStore = "AuthoringNotesStore";

class AuthoringNotesStoreTest : public NotesFixture {
protected:
    // Goes through the store, so the topic is both saved locally and pushed before this returns;
    // the result carries the version id that push gave it. Use writeOffline for an unpushed edit,
    // because here a failing push would throw out of the test.
    AuthoringNotesTopicResult write(const std::string& slug, const std::string& body = "notes",
                                    std::optional<std::string> kind = std::nullopt,
                                    std::optional<std::string> description = std::nullopt) {
        return notes.writeTopic(app, slug, body, kind, description);
    }
};

TEST_F(AuthoringNotesStoreTest, IndexOfAnApplicationWithoutNotes) {
    const auto result = notes.index(app);
    EXPECT_TRUE(result.dto.topics.empty());
    EXPECT_EQ(result.dto.appId, app);
    EXPECT_EQ(result.dto.language, "en");
    EXPECT_EQ(result.dto.maxBytesPerTopic, 32768);
    EXPECT_EQ(result.dto.maxTopics, 500);
    // The revision is absent rather than 0: no backend answer about this application has been
    // stored yet.
    EXPECT_FALSE(result.dto.notesRevision);
    EXPECT_EQ(result.provenance, (AuthoringNotesProvenance{AuthoringNotesOrigin::local, std::nullopt}));
    EXPECT_TRUE(log.contains("INFO", kStore, "index read — app=" + app.toString() +
                                                 " 0 topic(s), language en, unpushed 0, syncedAt never"));
    EXPECT_TRUE(api.calls().empty());
}

TEST_F(AuthoringNotesStoreTest, IndexListsTopicsWithTheirServerIdsAndSyncTime) {
    // The quarter second matters: updatedAt keeps the milliseconds (.250Z), while the log line
    // shows the same instant cut to whole seconds.
    clock.set(*parseNotesTimestamp(std::string("2026-05-06T07:08:09.250Z")));
    const auto pushed = write("pushed", "x", "flow", "About");
    writeOffline("waiting");
    const auto result = notes.index(app);
    ASSERT_EQ(result.dto.topics.size(), 2u);
    // The size of 1 is the one byte of "x". The timestamp and "user-1" are what the fake backend
    // answered, which shows that a pushed topic takes the server's values and not the local
    // clock's.
    EXPECT_EQ(result.dto.topics[0], (AuthoringNotesTopicSummaryDTO{"pushed", "flow", "About", 1,
                                                                   "2026-01-02T03:04:05.678Z", "user-1",
                                                                   pushed.dto.id}));
    EXPECT_EQ(result.dto.topics[1].topic, "waiting");
    // This topic's push failed, so its time is the local clock's and it has no server id yet.
    EXPECT_EQ(result.dto.topics[1].updatedAt, "2026-05-06T07:08:09.250Z");
    EXPECT_FALSE(result.dto.topics[1].id);
    EXPECT_EQ(result.provenance.syncedAt, clock.now());
    EXPECT_TRUE(log.contains("INFO", kStore, "index read — app=" + app.toString() +
                                                 " 2 topic(s), language en, unpushed 1, syncedAt "
                                                 "2026-05-06 07:08:09 +0000"));
}

TEST_F(AuthoringNotesStoreTest, ReadsComeFromTheLocalCopyOnly) {
    // serverWrite changes the backend without any call being recorded, so the topic exists there
    // but not locally. The read must still fail instead of fetching it.
    api.serverWrite(app, "server-only", "theirs");
    EXPECT_THROW(notes.readTopic(app, "server-only"), TeamApiError);
    EXPECT_TRUE(log.contains("INFO", kStore, "topic read — app=" + app.toString() + " topic=server-only NOT FOUND locally"));
    // A malformed slug raises a different error type from a missing topic, so callers can tell bad
    // input from absence.
    EXPECT_THROW(notes.readTopic(app, "../../admin"), AuthoringNotesError);

    writeOffline("draft", "abc");
    const auto draft = notes.readTopic(app, "draft");
    EXPECT_EQ(draft.dto.notes, "abc");
    EXPECT_EQ(draft.dto.limit, 32768);
    EXPECT_EQ(draft.provenance, (AuthoringNotesProvenance{AuthoringNotesOrigin::local, std::nullopt}));
    EXPECT_TRUE(log.contains("INFO", kStore, "topic read — app=" + app.toString() +
                                                 " topic=draft 3 bytes, serverId none, UNPUSHED edit"));

    // Moving the clock makes the sync time of the coming push differ from the time of the draft.
    clock.advance(1h);
    const auto pushed = write("draft", "abcd");
    const auto read = notes.readTopic(app, "draft");
    EXPECT_EQ(read.dto.id, pushed.dto.id);
    EXPECT_EQ(read.provenance.syncedAt, clock.now());
    EXPECT_TRUE(log.mentions(kStore, "topic=draft 4 bytes, serverId " + shortNotesId(pushed.dto.id) +
                                         ", in step with the server"));
    EXPECT_TRUE(api.calls("get").empty());
}

TEST_F(AuthoringNotesStoreTest, RefusedWritesSendNothing) {
    // Shrinks the limits to 10 bytes per topic and one topic in total. The write of "one" then
    // takes the single slot, so 11 bytes for "one" is too large and "two" is one topic too many.
    repository.applyServer({app, "en", 10, 1});
    write("one");
    const struct {
        std::string slug;
        std::string body;
        AuthoringNotesError::Case refused;
    } cases[] = {
        {"Bad Slug", "x", AuthoringNotesError::Case::invalidTopicSlug},
        {"one", std::string(11, 'x'), AuthoringNotesError::Case::topicTooLarge},
        {"two", "x", AuthoringNotesError::Case::tooManyTopics},
    };
    // Drops the put made for "one", so that the empty list at the end speaks for the refused
    // writes alone.
    api.clearCalls();
    for (const auto& c : cases) {
        try {
            write(c.slug, c.body);
            // Reached if the write was accepted; without it a missing refusal would pass
            // unnoticed.
            ADD_FAILURE() << c.slug;
        } catch (const AuthoringNotesError& e) {
            EXPECT_EQ(e.errorCase(), c.refused) << c.slug;
        }
    }
    EXPECT_TRUE(api.calls().empty());
}

TEST_F(AuthoringNotesStoreTest, AWriteIsPushedAtOnce) {
    const auto result = write("login", "Tap Sign in");
    const auto sent = api.calls("put");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FALSE(sent[0].body->kind); // only notes and id go out
    EXPECT_FALSE(sent[0].body->description);
    // The version id travels in the request, so it is chosen on this side and the backend adopts
    // it.
    EXPECT_EQ(result.dto.id, sent[0].body->id);
    EXPECT_EQ(result.provenance, (AuthoringNotesProvenance{AuthoringNotesOrigin::server, clock.now()}));
    EXPECT_TRUE(log.contains("INFO", kStore, "save — app=" + app.toString() +
                                                 " topic=login pushed immediately, id=" + sent[0].body->id.toString()));
    const auto stored = *repository.topicEntity(app, "login");
    EXPECT_EQ(stored.serverId, result.dto.id);
    EXPECT_FALSE(stored.pendingPushSince);

    // Without this step the second sync time would equal the first, and the check could not show
    // that it was renewed.
    clock.advance(1min);
    EXPECT_EQ(write("login", "Tap Sign in twice", "flow").provenance.syncedAt, clock.now());
    EXPECT_EQ(api.calls("put").back().body->kind, "flow");
}

TEST_F(AuthoringNotesStoreTest, AnUnreachableBackendLeavesTheWriteAsADebt) {
    writeOffline("new-topic");
    const auto existing = write("existing", "v1");
    // The local text moves on to v2 while the row keeps the server id from v1, since the backend
    // still holds that version.
    writeOffline("existing", "v2");
    const auto index = notes.index(app).dto;
    // "existing" is listed first although "new-topic" was written before it.
    EXPECT_FALSE(index.topics[1].id);
    EXPECT_EQ(index.topics[0].id, existing.dto.id);
    // A topic the backend already knows owes a push just like a new one, so both topics count as
    // pending below.
    EXPECT_TRUE(repository.topicEntity(app, "existing")->pendingPushSince);
    EXPECT_EQ(repository.pendingPushTopics().size(), 2u);
}

TEST_F(AuthoringNotesStoreTest, LanguageChanges) {
    const auto result = notes.setLanguage(app, "de");
    EXPECT_EQ(result.dto.language, "de");
    EXPECT_EQ(result.provenance.origin, AuthoringNotesOrigin::server);
    EXPECT_EQ(repository.settingsEntity(app)->language, "de");
    EXPECT_TRUE(log.contains("INFO", kStore, "setLanguage — app=" + app.toString() +
                                                 " → de; it reaches other machines only via the revision bump"));

    // A refused change must not leave the local language apart from the backend's.
    api.setFailing("language", true);
    // The fake throws before it touches its own language, so both sides must still read "de"
    // afterwards.
    EXPECT_THROW(notes.setLanguage(app, "fr"), TeamApiError);
    EXPECT_EQ(repository.settingsEntity(app)->language, "de");
    EXPECT_EQ(api.language(app), "de");
}

TEST_F(AuthoringNotesStoreTest, DeletesOfTopicsNeverOnTheBackendOrNowhere) {
    writeOffline("draft");
    // The backend declines with NOT_FOUND, yet the result is true because a local copy was
    // removed. No tombstone stays behind, as there is nothing left to delete remotely.
    EXPECT_TRUE(notes.deleteTopic(app, "draft"));
    EXPECT_FALSE(repository.topicEntity(app, "draft"));
    EXPECT_TRUE(repository.tombstones().empty());
    ASSERT_EQ(api.calls("delete").size(), 1u);
    // The draft had no server id, so the delete goes out without a version condition.
    EXPECT_FALSE(api.calls("delete")[0].ifMatchId);

    EXPECT_FALSE(notes.deleteTopic(app, "nowhere"));
    api.serverWrite(app, "server-only", "x");
    // There is no local copy here, so the true result comes from the backend's own deletion.
    EXPECT_TRUE(notes.deleteTopic(app, "server-only"));
    EXPECT_TRUE(log.contains("INFO", kStore, "delete — app=" + app.toString() + " topic=server-only serverDeleted=true"));
    EXPECT_THROW(notes.deleteTopic(app, "Not/A/Slug"), AuthoringNotesError);
    // The three calls are for draft, nowhere and server-only. The malformed slug is refused before
    // anything is sent.
    EXPECT_EQ(api.calls("delete").size(), 3u);
}

TEST_F(AuthoringNotesStoreTest, ADeleteNamesTheVersionThisMachineHad) {
    const auto written = write("shared");
    EXPECT_TRUE(notes.deleteTopic(app, "shared"));
    // Sending the id makes the delete conditional: it must not remove a version that this machine
    // has not seen.
    EXPECT_EQ(api.calls("delete")[0].ifMatchId, written.dto.id);
    EXPECT_TRUE(repository.tombstones().empty());
    EXPECT_FALSE(api.serverTopic(app, "shared"));
}

TEST_F(AuthoringNotesStoreTest, ADeleteWhileOfflineKeepsTheTombstone) {
    const auto written = write("shared");
    api.setFailing("delete", true);
    EXPECT_THROW(notes.deleteTopic(app, "shared"), TeamApiError);
    ASSERT_EQ(repository.tombstones().size(), 1u);
    // The tombstone keeps the last known server id, so the delete still owed can name the version
    // it was meant for.
    EXPECT_EQ(repository.tombstones()[0].lastServerId, *written.dto.id);
}

TEST_F(AuthoringNotesStoreTest, ADeclinedDeleteBringsTheTeammatesVersionBack) {
    write("shared", "mine");
    // Replaces the backend's version under a new id, so the id this machine sends with its delete
    // no longer matches.
    const auto theirs = api.serverWrite(app, "shared", "theirs, newer");
    EXPECT_FALSE(notes.deleteTopic(app, "shared"));
    const auto stored = *repository.topicEntity(app, "shared");
    EXPECT_EQ(stored.notes, "theirs, newer");
    EXPECT_EQ(stored.serverId, theirs);
    // The restored copy is the server's own version, so it must not be queued for a push.
    EXPECT_FALSE(stored.pendingPushSince);
    EXPECT_TRUE(repository.tombstones().empty());
    EXPECT_EQ(api.serverTopic(app, "shared")->id, theirs);
}

TEST_F(AuthoringNotesStoreTest, ADeclinedDeleteWhoseVersionCannotBeFetchedOwesAReconcile) {
    write("shared", "mine");
    api.serverWrite(app, "shared", "theirs");
    // The delete is declined for its id, and the follow-up download of the newer version fails as
    // well.
    api.setFailing("get", true);
    EXPECT_TRUE(notes.deleteTopic(app, "shared"));
    EXPECT_FALSE(repository.topicEntity(app, "shared"));
    // The local copy is gone while the backend still has the topic. Marking the application for a
    // reconcile is what brings the teammate's version back later.
    EXPECT_EQ(repository.appsAwaitingReconcile(), std::vector<Uuid>{app});
    EXPECT_TRUE(log.mentions(kStore, "topic=shared was declined (ID_MISMATCH) and the server's version could not be "
                                     "fetched"));
}

TEST_F(AuthoringNotesStoreTest, ResetRemovesTheBackendsNotesFirst) {
    write("a");
    write("b");
    api.setFailing("reset", true);
    EXPECT_THROW(notes.resetAll(app), TeamApiError);
    // The backend is asked first, so its failure leaves both local topics in place.
    EXPECT_EQ(repository.index(app).topics.size(), 2u);

    api.setFailing("reset", false);
    notes.resetAll(app);
    EXPECT_TRUE(repository.index(app).topics.empty());
    EXPECT_TRUE(log.contains("INFO", kStore, "resetAll — app=" + app.toString() +
                                                 " server removed 2, local removed 2"));
}

} // namespace
} // namespace kelvora::testing
