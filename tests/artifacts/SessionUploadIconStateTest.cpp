/*
 * Checks how a session's upload state row, queue items and artifact rows combine with backend
 * availability into one icon, a failure detail and a count of unsynced sessions. IconBench writes
 * those facts through the real repositories into a temporary store, and the use cases read them
 * back. The table test builds a bench per row, while the other tests use the fixture's own. The
 * manual clock is shared by the state rows and the queue times, so timestamps can be compared
 * exactly.
 */
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include "artifacts/UploadFakes.h"
#include "artifacts/upload/ComputeSessionUploadIconStateUseCase.h"
#include "persistence/TestSessionRepository.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using Icon = SessionUploadIconState;
using Status = ArtifactSyncStatus;

// One session's upload facts in a fresh store.
class IconBench : public testing::UploadStores {
public:
    IconBench() : UploadStores("kelvora-icon") {}

    // Makes the state row hold this text, known or not. The first upsert creates the row, which
    // the raw UPDATE further down needs, as it would match nothing otherwise.
    void setState(const std::string& statusRaw, std::optional<std::string> reason = std::nullopt) {
        states.upsert(session, Status::pending, reason);
        // A stored text outside the known ones can only come from elsewhere: write it raw.
        if (statusRaw != "pending") {
            const auto known = fromRaw(statusRaw, Status::pending);
            // The round trip tells known texts from unknown ones: "syncing" falls back to pending,
            // whose text is "pending", so the two differ and the raw path is taken.
            if (toRaw(known) == statusRaw) {
                states.upsert(session, known, reason);
            } else {
                store.write([&](SQLite::Database& db) {
                    SQLite::Statement update(db, "UPDATE SessionUploadState SET statusRaw = ? WHERE sessionId = ?");
                    update.bind(1, statusRaw);
                    update.bind(2, session.toString());
                    update.exec();
                });
            }
        }
    }
    // Attempts are built up through recordFailure, so an item with 0 attempts carries no error.
    // Without a given error the text is "x".
    void addItem(std::int64_t attempts, std::optional<std::string> error = std::nullopt) {
        UploadQueueItem item;
        item.id = Uuid::generate();
        item.sessionId = session;
        item.kindRaw = "LOG";
        // Each item is queued a second after the one before, so "newest" is well defined although
        // the clock stands still.
        item.queuedAt = clock.now() + std::chrono::seconds(++order);
        queue.enqueue({item});
        for (std::int64_t i = 0; i < attempts; ++i) queue.recordFailure(item.id, error.value_or("x"), clock.now());
    }
    // Despite the name, the status can be changed, which lets a test add rows that must not count.
    void addUploaded(int count, const std::string& status = "uploaded") {
        for (int i = 0; i < count; ++i) {
            TestSessionArtifact a;
            a.id = Uuid::generate();
            a.sessionId = session;
            a.kindRaw = "LOG";
            a.syncStatusRaw = status;
            artifacts.upsert({a});
        }
    }

    bool available = true;
    TimePoint downSince = clock.now() - 10min;
    // The lambdas read available and downSince when the icon is computed, so a test may change
    // them after construction. They capture this, so a bench must stay where it was built.
    ComputeSessionUploadIconStateUseCase icon{states, artifacts, queue, [this] { return available; },
                                              [this] { return std::optional<TimePoint>(downSince); }};
    Uuid session = Uuid::generate();
    int order = 0;
};

class SessionUploadIconStateTest : public ::testing::Test, public IconBench {};

struct IconCase {
    std::string name;
    std::optional<std::string> status; // none: no state row
    std::optional<std::string> reason;
    // The size of the list is the number of items, so {0, 0} is two items not yet tried.
    std::vector<std::int64_t> items;   // attempts of each queue item
    int uploadedRows;
    bool available;
    // A function, because the waiting icon carries the bench's own downSince, which is not known
    // until the bench exists.
    std::function<Icon(const IconBench&)> expected;
};

TEST_F(SessionUploadIconStateTest, TheFirstMatchingRuleDecides) {
    const auto fixed = [](Icon icon) { return [icon](const IconBench&) { return icon; }; };
    const auto waiting = [](const IconBench& t) { return Icon::waitingForServer(t.downSince); };
    // Rows with two facts in conflict fix the precedence: locked and awaitingDecision beat an
    // outage, which beats uploaded and failed, but only if items are queued. In partial(2, 3) two
    // rows are uploaded and one item remains, making three. Without a state row, an item with 3
    // attempts is exhausted and one with 1 attempt is not, so {3, 1} still reads as uploading.
    const std::vector<IconCase> table{
        {"nothing at all", std::nullopt, std::nullopt, {}, 0, true, fixed(Icon::of(Icon::Case::none))},
        {"locked beats an outage", "locked", "signed out", {0, 0}, 0, false, fixed(Icon::of(Icon::Case::locked))},
        {"waiting for the test case", "waitingForEntity", std::nullopt, {0}, 0, true,
         fixed(Icon::of(Icon::Case::waitingForEntity))},
        {"local only", "localOnly", std::nullopt, {}, 0, true, fixed(Icon::of(Icon::Case::localOnly))},
        {"awaiting decision", "awaitingDecision", std::nullopt, {0}, 0, false,
         fixed(Icon::of(Icon::Case::awaitingDecision))},
        {"inaccessible", "inaccessible", std::nullopt, {}, 0, true, fixed(Icon::of(Icon::Case::inaccessible))},
        {"an outage beats uploaded", "uploaded", std::nullopt, {0}, 2, false, waiting},
        {"an outage beats failed", "failed", "presign failed", {3}, 0, false, waiting},
        {"an outage without items changes nothing", "uploaded", std::nullopt, {}, 1, false,
         fixed(Icon::of(Icon::Case::uploaded))},
        {"failed with uploaded rows and an item: partial", "failed", "partial upload", {1}, 2, true,
         fixed(Icon::partial(2, 3))},
        {"failed with uploaded rows and no item", "failed", "partial upload", {}, 2, true,
         fixed(Icon::of(Icon::Case::uploaded))},
        {"failed with its reason", "failed", "presign failed", {1}, 0, true, fixed(Icon::failed("presign failed"))},
        {"failed without a reason", "failed", std::nullopt, {}, 0, true, fixed(Icon::failed("upload failed"))},
        {"pending", "pending", "waiting for server", {0}, 0, true, fixed(Icon::uploading())},
        {"uploading", "uploading", std::nullopt, {0}, 0, true, fixed(Icon::uploading())},
        {"an unknown status reads as pending", "syncing", std::nullopt, {}, 0, true, fixed(Icon::uploading())},
        {"no row, items with attempts left", std::nullopt, std::nullopt, {3, 1}, 0, true, fixed(Icon::uploading())},
        {"no row, uploaded rows only", std::nullopt, std::nullopt, {}, 2, true, fixed(Icon::of(Icon::Case::uploaded))},
        {"no row, only exhausted items", std::nullopt, std::nullopt, {3}, 0, true, fixed(Icon::failed("upload failed"))},
        {"no row, exhausted items and an uploaded row", std::nullopt, std::nullopt, {3}, 1, true,
         fixed(Icon::partial(1, 2))},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.name);
        // A new store per row, so that no state, item or artifact leaks from one case into the
        // next.
        IconBench t;
        // Without a status no row is written at all, which is a different case from a pending row.
        if (c.status) t.setState(*c.status, c.reason);
        for (auto attempts : c.items) t.addItem(attempts);
        t.addUploaded(c.uploadedRows);
        t.addUploaded(1, "pending"); // a row not yet in the cloud never counts
        t.available = c.available;
        EXPECT_EQ(t.icon.execute(t.session), c.expected(t));
    }
}

TEST_F(SessionUploadIconStateTest, FailureDetailTakesTheNewestItemError) {
    EXPECT_EQ(icon.failureDetail(session), std::nullopt);
    setState("uploaded");
    addItem(0);
    // A queued item that has not failed gives no detail.
    EXPECT_EQ(icon.failureDetail(session), std::nullopt) << "no error, no failure";

    addItem(1, "a");
    addItem(1, "b");
    // The newest item has no error, so the detail must look past it to "b".
    addItem(0);
    const auto updatedAt = states.fetch(session)->updatedAt;
    // The state is still uploaded and has no reason, so the item error serves as both summary and
    // detail.
    EXPECT_EQ(icon.failureDetail(session), (UploadFailureDetail{"b", "b", updatedAt}));

    // Moves time on so that the next upsert gets a different updatedAt from the earlier one.
    clock.advance(1min);
    setState("failed", "presign failed");
    // The state's own reason now takes the summary, while the item error stays as the detail.
    EXPECT_EQ(icon.failureDetail(session), (UploadFailureDetail{"presign failed", "b", clock.now()}));
    // Writing the state without a reason clears the old one, and the summary falls back to the
    // fixed text.
    setState("failed");
    EXPECT_EQ(icon.failureDetail(session)->summary, "upload failed");
}

TEST_F(SessionUploadIconStateTest, UnsyncedCountKeepsToTheCurrentUsersVisibleSessions) {
    TestSessionRepository sessions{store, clock};
    const Uuid me = Uuid::generate();
    std::optional<Uuid> current = me;
    // The current user is read through the lambda on each count, so resetting it below needs no
    // new use case.
    CountUnsyncedSessionsUseCase count{sessions, icon, [&] { return current; }};
    const auto add = [&](std::optional<std::string> owner, std::optional<Status> status, bool hidden = false) {
        TestSession s(Uuid::generate(), Platform::android, "App", "app.apk", Uuid::generate(), Uuid::generate(),
                      TestSessionStatus::completed, clock.now());
        s.ownerID = owner;
        s.isHidden = hidden;
        sessions.insert(s);
        // Without a status the session gets no state row, as for a session that was never queued.
        if (status) states.upsert(s.id, *status, std::nullopt);
        return s.id;
    };
    add(me.toString(), Status::uploaded);
    add(me.toString(), Status::failed);
    add(me.toString(), std::nullopt); // none counts
    add(me.toString(), Status::localOnly, true);
    add(Uuid::generate().toString(), Status::failed);
    add("not-a-uuid", Status::failed);
    add(std::nullopt, Status::locked);
    EXPECT_EQ(count.execute(), 3);
    current.reset();
    // These two are a locked and a failed session, so both statuses count as unsynced.
    EXPECT_EQ(count.execute(), 2) << "signed out: the session without an owner and the unreadable owner";
}

} // namespace
} // namespace kelvora
