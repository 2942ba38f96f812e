// The session use cases' backend roads against the local backend: what each sends, how the
// answer lands on the stored record, and what a refused or failed call leaves.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>

#include "SignedInTeamClient.h"
#include "persistence/ModelStore.h"
#include "persistence/TeamOutboxRepository.h"
#include "persistence/TestSessionRepository.h"
#include "sessions/ArchiveSessionForMeUseCase.h"
#include "sessions/RestoreSessionForMeUseCase.h"
#include "sessions/SessionShareUseCase.h"
#include "sessions/SessionTagUseCase.h"
#include "support/AppError.h"
#include "support/DateTime.h"
#include "team/TeamApiError.h"
#include "team/sync/TeamOutboxDraining.h"
#include "testing/CountingDrain.h"
#include "testing/LogCapture.h"

namespace kelvora::backend::testing {
namespace {

using namespace std::chrono_literals;
using kelvora::testing::LogCapture;

const Uuid kTag = Uuid::fromString("5D6A2A5C-3B9E-4C57-9C52-8E0C6A1F4B10");
const Uuid kOthersSession = Uuid::fromString("0A0A0A0A-0000-4000-8000-00000000000A");
const Uuid kMySession = Uuid::fromString("0B0B0B0B-0000-4000-8000-00000000000B");

// The backend's records and the local copies differ on purpose: the teammate's session has a tag
// and an archive entry only on the backend, so finding them locally proves that the answer was
// applied.
class SessionUseCasesBackendTest : public ::testing::Test {
protected:
    // Seeds twice because the sessions name their owners by ids that only the first seed hands
    // out. The second seed passes the organization id back so that both land in the same
    // organization.
    SessionUseCasesBackendTest() {
        const auto seeded = backend.server().seed(
            nlohmann::json{
                {"users", {{{"email", "me@kelvora.local"}}, {{"email", "mate@kelvora.local"}}}},
                {"sessionTags", {{{"id", kTag.toString()}, {"name", "Flaky"}}}}}
                .dump());
        me = Uuid::fromString(seeded.userIds[0]);
        mate = Uuid::fromString(seeded.userIds[1]);
        // A teammate's session that the teammate archived and tagged, and one of mine.
        backend.server().seed(
            nlohmann::json{
                {"organization", {{"id", seeded.orgId}}},
                {"testSessions",
                 {{{"id", kOthersSession.toString()}, {"ownerId", mate.toString()}, {"platform", "android"},
                   {"createdAt", "2025-03-01T09:00:00.000Z"}, {"archivedByUserIds", {mate.toString()}},
                   {"tagIds", {kTag.toString()}}, {"sharedRecipientIds", nlohmann::json::array()}},
                  {{"id", kMySession.toString()}, {"ownerId", me.toString()}, {"platform", "iOS"},
                   {"createdAt", "2025-03-02T09:00:00.000Z"}}}}}
                .dump());
        // The client's usable check doubles as a hook into a request. The exchange empties
        // duringRequest before calling it, so it runs once and a request made inside it would not
        // run it again. Returning true lets the request go on.
        signedIn.emplace(backend, backend.signIn(seeded.userIds[0], seeded.orgId), clock, [this] {
            if (duringRequest) std::exchange(duringRequest, nullptr)();
            return true;
        });

        // The use cases take the client by way of signedIn, so they can be built only after the
        // emplace above.
        assign.emplace(SessionOnlineUseCase::Dependencies{client(), sessions, store});
        unassign.emplace(SessionOnlineUseCase::Dependencies{client(), sessions, store});
        share.emplace(SessionOnlineUseCase::Dependencies{client(), sessions, store});
        unshare.emplace(SessionOnlineUseCase::Dependencies{client(), sessions, store});

        // The local copies: synced, with none of the backend's later changes.
        localSession(kOthersSession, mate.toString());
        localSession(kMySession, me.toString());
    }

    // Writes a finished session with a report path but no tags, archive entries or recipients. The
    // report path exists only locally, which lets tests see whether applying an answer keeps it.
    void localSession(const Uuid& id, const std::string& owner) {
        TestSession s(id, Platform::android, "Shop", "Shop.apk", Uuid::generate(), Uuid::generate(),
                      TestSessionStatus::completed, *parseIso8601("2025-03-01T09:00:00Z"));
        s.ownerID = owner;
        s.reportPath = "/runs/report.html";
        sessions.insert(s);
    }
    // Leaves out the auth calls, so that counts and the last entry speak only of what the use
    // cases sent.
    std::vector<JournalEntry> teamRequests() {
        std::vector<JournalEntry> out;
        for (const auto& e : backend.server().journal())
            if (!e.path.starts_with("api/v1/auth/")) out.push_back(e);
        return out;
    }
    // Gives "METHOD path", or an empty string when nothing was sent, so a missing request shows up
    // as a failed comparison and back() is not called on an empty vector.
    std::string lastRequest() {
        const auto all = teamRequests();
        return all.empty() ? std::string() : all.back().method + " " + all.back().path;
    }
    // Builds a full set of dependencies and then lets the caller take one away. The user id is
    // read from userIdText when the use case asks, not here, so a test may change it after this
    // call.
    SessionForMeUseCase::Dependencies forMe(std::function<void(SessionForMeUseCase::Dependencies&)> change = {}) {
        SessionForMeUseCase::Dependencies d{client(), sessions, store, &outbox, &drain,
                                            [this] { return std::optional<std::string>(userIdText); }, clock};
        if (change) change(d);
        return d;
    }
    // Reads afresh from the store each time; value() throws when the row is gone, which fails the
    // test.
    TestSession stored(const Uuid& id) { return sessions.fetch(id).value(); }

    BackendHarness backend{[](BackendOptions& o) { o.journalContent = true; }};
    Uuid me;
    Uuid mate;
    // Not a UUID by default, so archive and restore take the backend road unless a test sets a
    // real id.
    std::string userIdText = "not-a-uuid";
    ManualClock clock;
    // Runs inside the next team request, after the use case has read the record.
    std::function<void()> duringRequest;
    std::optional<SignedInTeamClient> signedIn;
    // Valid only once the constructor has filled signedIn.
    TeamApiClient& client() { return signedIn->client(); }
    TempDir dir{"kelvora-session-use-cases"};
    ModelStore store{ModelStore::storeFile("local", dir.path())};
    TestSessionRepository sessions{store, clock};
    TeamOutboxRepository outbox{store};
    kelvora::testing::CountingDrain drain;
    // Optional because their dependencies need a client that does not exist until the constructor
    // body has seeded and signed in.
    std::optional<AssignSessionTagUseCase> assign;
    std::optional<UnassignSessionTagUseCase> unassign;
    std::optional<ShareTestSessionUseCase> share;
    std::optional<UnshareTestSessionUseCase> unshare;
};

// Each case takes away one thing the local road needs, and each must end in the same requests,
// record and log lines.
TEST_F(SessionUseCasesBackendTest, WithoutTheLocalRoadArchiveAndRestoreAskTheBackendAndApplyTheWholeAnswer) {
    struct Case {
        std::string what;
        std::function<void(SessionForMeUseCase::Dependencies&)> change;
    };
    // The order matters: the last two cases set userIdText to a real id, and it stays set. The
    // first case needs the initial text, so it must run before them. With a valid id, the missing
    // outbox or drain is the only reason left for asking the backend.
    const std::vector<Case> cases{
        {"user id not UUID text", nullptr},
        {"no user provider", [](auto& d) { d.currentUserIdProvider = nullptr; }},
        {"no outbox", [this](auto& d) { d.outboxRepository = nullptr; userIdText = me.toString(); }},
        {"no drain", [this](auto& d) { d.drainService = nullptr; userIdText = me.toString(); }},
    };
    const auto s = kOthersSession.toString();
    for (const auto& c : cases) {
        ArchiveSessionForMeUseCase archive(forMe(c.change));
        RestoreSessionForMeUseCase restore(forMe(c.change));
        // A new capture for each case, so the exact message lists below do not collect lines from
        // earlier rounds.
        LogCapture log;
        archive.execute(kOthersSession);
        EXPECT_EQ(lastRequest(), "POST api/v1/test-sessions/" + s + "/archive-for-me") << c.what;
        auto record = stored(kOthersSession);
        // Others' entries, the tags and the owner come with the answer.
        EXPECT_EQ(record.archivedByUserIds(), (std::vector<Uuid>{mate, me})) << c.what;
        EXPECT_EQ(record.tagIds(), std::vector<Uuid>{kTag}) << c.what;
        EXPECT_EQ(record.ownerID, mate.toString());
        EXPECT_EQ(record.syncStateRaw, "synced");
        // The seeded backend record has no report path, so this value can only be the local one,
        // kept while the answer was applied.
        EXPECT_EQ(record.reportPath, "/runs/report.html");
        // The number counts the whole list in the answer, the teammate and me, not just the entry
        // added by this call.
        EXPECT_EQ(log.messages("INFO", "ArchiveSessionForMeUseCase"),
                  (std::vector<std::string>{"Archiving session " + s + " for current user",
                                            "Session " + s + " archived — archivedBy=2 user(s)"}));

        // Restoring also resets the backend to the teammate's single entry, which the next case
        // relies on when it expects exactly mate and then me.
        restore.execute(kOthersSession);
        EXPECT_EQ(lastRequest(), "DELETE api/v1/test-sessions/" + s + "/archive-for-me") << c.what;
        EXPECT_EQ(stored(kOthersSession).archivedByUserIds(), std::vector<Uuid>{mate}) << c.what;
        EXPECT_EQ(log.messages("INFO", "RestoreSessionForMeUseCase"),
                  (std::vector<std::string>{"Restoring session " + s + " for current user",
                                            "Session " + s + " restored — archivedBy=1 user(s)"}));
        // With the latest possible time every waiting entry is due, so an empty result means that
        // nothing was queued at all.
        EXPECT_TRUE(outbox.fetchDue(TimePoint::max()).empty());
    }
}

// The session is looked up locally first, so all six use cases fail before the network is touched.
TEST_F(SessionUseCasesBackendTest, AnUnknownSessionFailsWithoutARequest) {
    const auto unknown = Uuid::generate();
    ArchiveSessionForMeUseCase archive(forMe());
    RestoreSessionForMeUseCase restore(forMe());
    // The calls capture by reference and run within this test, while the use cases above are still
    // alive.
    const std::vector<std::function<void()>> calls{
        [&] { archive.execute(unknown); },           [&] { restore.execute(unknown); },
        [&] { assign->execute(unknown, kTag); },      [&] { unassign->execute(unknown, kTag); },
        [&] { share->execute(unknown, mate); },       [&] { unshare->execute(unknown, mate); },
    };
    for (std::size_t i = 0; i < calls.size(); ++i) {
        try {
            calls[i]();
            ADD_FAILURE() << "call " << i << " did not fail";
        } catch (const AppError& e) {
            EXPECT_EQ(e.kind(), AppError::Kind::validation) << i;
            // The prefix "Validation Error: " is part of what(), so the comparison needs the whole
            // text.
            EXPECT_STREQ(e.what(), "Validation Error: Test session not found.") << i;
        }
    }
    EXPECT_TRUE(teamRequests().empty());
}

// The owner check belongs to sharing alone. Unsharing sends whatever recipient it is given and
// leaves the decision to the backend.
TEST_F(SessionUseCasesBackendTest, SharingWithTheOwnerIsRefusedWhileUnsharingTheOwnerIsSent) {
    try {
        share->execute(kMySession, me);
        ADD_FAILURE() << "self-share accepted";
    } catch (const AppError& e) {
        EXPECT_STREQ(e.what(), "Validation Error: You can't share a session with yourself.");
    }
    // The refusal came from the local record's owner, before any request.
    EXPECT_TRUE(teamRequests().empty());

    const auto s = kMySession.toString();
    LogCapture log;
    // The seeded session has no recipients, so the answer's list holds just the teammate and the
    // log counts one.
    share->execute(kMySession, mate);
    EXPECT_EQ(lastRequest(), "POST api/v1/test-sessions/" + s + "/shares");
    EXPECT_EQ(stored(kMySession).sharedRecipientIds(), std::vector<Uuid>{mate});
    EXPECT_TRUE(log.contains("INFO", "ShareTestSessionUseCase", "Sharing session " + s + " with recipient " + mate.toString()));
    EXPECT_TRUE(log.contains("INFO", "ShareTestSessionUseCase", "Session " + s + " shared — now 1 recipient(s)"));

    unshare->execute(kMySession, me);
    EXPECT_EQ(lastRequest(), "DELETE api/v1/test-sessions/" + s + "/shares/" + me.toString());
    unshare->execute(kMySession, mate);
    EXPECT_TRUE(stored(kMySession).sharedRecipientIds().empty());
    EXPECT_TRUE(log.contains("INFO", "UnshareTestSessionUseCase", "Removing recipient " + mate.toString() + " from session " + s));
    EXPECT_TRUE(log.contains("INFO", "UnshareTestSessionUseCase", "Session " + s + " unshared — 0 recipient(s) remaining"));

    // An owner that is not UUID text skips the check.
    auto legacy = stored(kMySession);
    // The check compares the recipient with the owner as a UUID. Text that does not parse has
    // nothing to compare, so the same share that was refused above is now sent.
    legacy.ownerID = "legacy-owner";
    sessions.save(legacy);
    share->execute(kMySession, me);
    EXPECT_EQ(lastRequest(), "POST api/v1/test-sessions/" + s + "/shares");
    EXPECT_EQ(stored(kMySession).ownerID, me.toString()); // the answer's owner
}

// The use cases do not compare with the local tags first: a repeated assign or unassign is sent
// again, and the answer's list replaces the stored one.
TEST_F(SessionUseCasesBackendTest, TagsComeWholeFromTheAnswer) {
    const auto s = kOthersSession.toString();
    LogCapture log;
    // The teammate's tag is already on the session: the request still goes out.
    assign->execute(kOthersSession, kTag);
    EXPECT_EQ(lastRequest(), "POST api/v1/test-sessions/" + s + "/tags");
    auto record = stored(kOthersSession);
    EXPECT_EQ(record.tagIds(), std::vector<Uuid>{kTag});
    // The local copy had no archive entries, so this one came with the answer to a tag request:
    // the other shared fields are taken over as well.
    EXPECT_EQ(record.archivedByUserIds(), std::vector<Uuid>{mate});
    unassign->execute(kOthersSession, kTag);
    EXPECT_EQ(lastRequest(), "DELETE api/v1/test-sessions/" + s + "/tags/" + kTag.toString());
    EXPECT_TRUE(stored(kOthersSession).tagIds().empty());
    // The tag is already gone, but the call still makes a third request after the assign and the
    // first unassign.
    unassign->execute(kOthersSession, kTag);
    EXPECT_EQ(teamRequests().size(), 3u);
    EXPECT_EQ(log.messages("INFO", "AssignSessionTagUseCase"),
              std::vector<std::string>{"Assigning tag " + kTag.toString() + " to session " + s});
    // Two equal lines, one for each unassign, the one with nothing to remove included.
    EXPECT_EQ(log.messages("INFO", "UnassignSessionTagUseCase"),
              std::vector<std::string>(2, "Removing tag " + kTag.toString() + " from session " + s));
}

// A refused answer must leave the stored record equal to its earlier self in full, not just in the
// field the call was about.
TEST_F(SessionUseCasesBackendTest, AFailedCallChangesNoField) {
    // Keeps archive on the backend road; with a valid id it could go through the outbox and never
    // meet the fault.
    userIdText = "not-a-uuid";
    ArchiveSessionForMeUseCase archive(forMe());
    const auto s = kOthersSession.toString();
    struct Case {
        std::string path;
        std::function<void()> call;
    };
    const std::vector<Case> cases{
        {"api/v1/test-sessions/" + s + "/archive-for-me", [&] { archive.execute(kOthersSession); }},
        {"api/v1/test-sessions/" + s + "/tags", [&] { assign->execute(kOthersSession, kTag); }},
        {"api/v1/test-sessions/" + s + "/shares", [&] { share->execute(kOthersSession, me); }},
    };
    // One snapshot serves all the cases, since none of them may change the record. A change left
    // by an early case would show in the later ones too.
    const auto before = stored(kOthersSession);
    for (const auto& c : cases) {
        // Added just before its call and bound to that call's method and path, so each case meets
        // its own failure.
        backend.server().faults().add(Fault{"POST", c.path, 500, {}, 0ms, 1, 1.0});
        EXPECT_THROW(c.call(), TeamApiError) << c.path;
        EXPECT_EQ(stored(kOthersSession), before) << c.path;
    }
}

// Guards against saving the copy that was read before the request: that would put back the
// completed status and "/runs/report.html" over the newer values.
TEST_F(SessionUseCasesBackendTest, WhatARunWritesWhileTheAnswerIsOnItsWaySurvives) {
    // Goes straight to the repository in the middle of the request, as a run that is still writing
    // would.
    duringRequest = [this] {
        sessions.updateStatus(kOthersSession, TestSessionStatus::interrupted);
        sessions.updateReportPath(kOthersSession, "/runs/late-report.html");
    };
    assign->execute(kOthersSession, kTag);
    // Both sides must be present: status and report path from the hook, tags and archive entries
    // from the answer.
    const auto record = stored(kOthersSession);
    EXPECT_EQ(record.status(), TestSessionStatus::interrupted);
    EXPECT_EQ(record.reportPath, "/runs/late-report.html");
    EXPECT_EQ(record.tagIds(), std::vector<Uuid>{kTag});
    EXPECT_EQ(record.archivedByUserIds(), std::vector<Uuid>{mate});
}

} // namespace
} // namespace kelvora::backend::testing
