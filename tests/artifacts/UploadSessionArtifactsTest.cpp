/*
 * Runs the session artifact upload against fake services and real staged files, then checks what
 * the queue, the stored artifacts, the session state and the log look like afterwards. A bench
 * queues rows and hands its stores and hooks to the use case, which registers the session,
 * presigns, PUTs and registers the artifacts. Tests steer a run by arranging hooks on the fakes
 * before execute and read the outcome back from the same stores. The last two tests cover the
 * runner, using an upload that blocks until released, so that folding and overlap are checked at
 * known moments instead of by timing.
 */
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "artifacts/api/ArtifactApiError.h"
#include "artifacts/enqueue/SessionUploadLanes.h"
#include "artifacts/upload/SessionUploadRunner.h"
#include "artifacts/upload/UploadSessionArtifactsUseCase.h"
#include "artifacts/UploadFakes.h"
#include "platform/http/UrlError.h"
#include "team/TeamApiError.h"
#include "testing/LogCapture.h"
#include "testing/TestHelpers.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Status = ArtifactSyncStatus;
using State = std::optional<std::pair<Status, std::optional<std::string>>>;

const std::string kUploadCategory = "UploadSessionArtifacts";

// One session's queue, store and fakes.
class UploadBench : public testing::UploadStores {
public:
    UploadBench() : UploadStores("kelvora-upload") {}

    // Builds a use case over the bench's own stores and hooks. The callbacks capture this, so the
    // result must not outlive the bench; hooks changed later still count, because onEnsure and
    // available are read when the callbacks run.
    std::unique_ptr<UploadSessionArtifactsUseCase> useCase() {
        return std::make_unique<UploadSessionArtifactsUseCase>(UploadSessionArtifactsUseCase::Configuration{
            api, put.function(), artifacts, queue, states,
            [this](const Uuid& id, std::stop_token) {
                ++registrations;
                // A hook that throws makes the session registration fail with that error; an empty
                // hook means registration succeeds.
                if (onEnsure) onEnsure(id);
            },
            [this](const Uuid& id, std::stop_token) { unregistered.push_back(id); },
            [this] { return available; }, [this](const std::string& detail) { unreachable.push_back(detail); }, 3,
            clock});
    }

    // A queued artifact of the session whose staged file holds `content`.
    UploadQueueItem addRow(const std::string& kind, const std::string& content = "bytes", std::int64_t attempts = 0,
                           std::optional<std::string> sha = std::nullopt) {
        UploadQueueItem item;
        item.id = Uuid::generate();
        item.sessionId = session;
        item.kindRaw = kind;
        // The default hash is a letter picked by position, not a digest of the content: row 0 gets
        // 64 times 'a', row 1 'b', and row 6 is back at 'a'. A test that needs a particular or
        // distinct hash passes its own.
        item.sha256 = sha.value_or(std::string(64, 'a' + static_cast<char>(rows.size() % 6)));
        item.sizeBytes = static_cast<std::int64_t>(content.size());
        item.originalContentType = "text/plain";
        item.storageContentType = "text/plain";
        // The row number keeps file names distinct within a bench, which put.failing relies on to
        // pick out single uploads.
        item.sourceLocalPath = (dir / ("row" + std::to_string(rows.size()) + ".staged")).string();
        // One millisecond per earlier row gives the rows distinct queue times in the order they
        // were added, although the clock itself stands still.
        item.queuedAt = clock.now() + std::chrono::milliseconds(rows.size());
        testing::writeTextFile(item.sourceLocalPath, content);
        queue.enqueue({item});
        // Earlier attempts go through the queue's own failure path, so the stored row also carries
        // the last error "earlier". The returned copy gets just the count, set on the next line.
        for (std::int64_t i = 0; i < attempts; ++i) queue.recordFailure(item.id, "earlier", clock.now());
        item.attempts = attempts;
        rows.push_back(item);
        return item;
    }
    // Gives the bare name, such as "row1.staged", by which FakePut is told what should fail. It
    // works on the path text alone, so the file may already be gone.
    static std::string fileName(const UploadQueueItem& row) { return fs::path(row.sourceLocalPath).filename().string(); }

    // Two levels of optional: an empty result means no state was ever written for the session,
    // while an empty second member means a state without a reason, as after a complete upload.
    State stateOf() const {
        const auto s = states.fetch(session);
        if (!s) return std::nullopt;
        return std::make_pair(s->status(), s->reason);
    }
    // Reads the row as the queue holds it now, while the argument remains the snapshot taken by
    // addRow. Empty once the row has left the queue, so check before dereferencing.
    std::optional<UploadQueueItem> stored(const UploadQueueItem& row) const { return queue.fetch(row.id); }

    testing::FakeArtifactApi api;
    testing::FakePut put;
    Uuid session = Uuid::generate();
    std::vector<UploadQueueItem> rows;
    bool available = true;
    std::function<void(const Uuid&)> onEnsure;
    std::atomic<int> registrations{0};
    std::vector<Uuid> unregistered;
    std::vector<std::string> unreachable;
};

// Inheriting the bench lets test bodies use its queue, fakes and helpers directly. The table test
// below ignores this one and creates a bench for each case.
class UploadSessionArtifactsTest : public ::testing::Test, public UploadBench {};

// What a row looks like after the run: gone (with its file), or kept with this many attempts
// and this last error.
struct RowAfter {
    bool kept;
    std::int64_t attempts = 0;
    // Left empty, the last error is not compared; the attempt count of a kept row is compared in
    // every case.
    std::optional<std::string> lastError{};
};

// One row of the outcome table, filled by position, so a new field belongs at the end with a
// default or every entry shifts.
struct OutcomeCase {
    std::string name;
    // Runs before the log capture starts and before the use case is built.
    std::function<void(UploadBench&)> arrange; // rows are added here
    State state;                                              // none: left unwritten
    std::string level;
    std::string line; // start of the deciding line; "<id>" stands for the session
    std::vector<RowAfter> after;
    // Counts PUT calls including failed ones: three rows with one failure still make 3.
    int puts;
    bool rollback = false;
    std::vector<std::string> unreachable{};
};

// Walks the ways a run can end. The main divide is between deferrals, which leave the attempt
// counts alone so that an outage cannot use up the retries, and failures, which add one attempt to
// the rows concerned.
TEST_F(UploadSessionArtifactsTest, OutcomesAtAGlance) {
    using P = std::pair<Status, std::optional<std::string>>;
    const P waiting{Status::pending, "waiting for server"};
    // Expected texts are taken from the error objects themselves, so rewording a message does not
    // break the table.
    const std::string outage = ArtifactApiError::serverError(503).what();
    const std::string forbidden = ArtifactApiError::forbidden().what();
    const auto three = [](UploadBench& t) {
        t.addRow("LOG");
        t.addRow("LOGCAT");
        t.addRow("METADATA");
    };
    const std::vector<OutcomeCase> table{
        {"nothing pending",
         [](auto& t) {
             // With 3 and 4 attempts both rows have reached the limit of three. They count towards
             // the queue size in the log line but are not pending, so the run ends without writing
             // a state.
             t.addRow("LOG", "x", 3);
             t.addRow("LOGCAT", "y", 4);
         },
         std::nullopt, "INFO", "☁️ upload skipped session=<id> — no pending items (queue=2)",
         {{true, 3, "earlier"}, {true, 4, "earlier"}}, 0},
        {"backend unavailable at start",
         [&](auto& t) {
             three(t);
             t.available = false;
         },
         waiting, "INFO",
         "☁️ ⏸️ upload DEFERRED session=<id> — backend unavailable; 3 item(s) stay queued, no network attempted",
         {{true}, {true}, {true}}, 0},
        {"outage while registering the session",
         [&](auto& t) {
             three(t);
             // A connection error from registration is treated as an outage, unlike the forbidden
             // error further down: the state stays pending and the detail is reported through the
             // unreachable callback.
             t.onEnsure = [](const Uuid&) { throw UrlError(UrlErrorCode::cannotConnectToHost, "Could not connect."); };
         },
         waiting, "WARN",
         "☁️ ⏸️ upload DEFERRED session=<id> — session register hit a backend outage: Could not connect.; queue kept "
         "intact, no attempt burned",
         {{true}, {true}, {true}}, 0, false, {"session register: Could not connect."}},
        {"outage at presign",
         [&](auto& t) {
             three(t);
             t.api.onPresign = [](const auto&) -> std::vector<PresignArtifactResponseDTO::Item> {
                 throw ArtifactApiError::serverError(503);
             };
         },
         waiting, "WARN", "☁️ ⏸️ upload DEFERRED session=<id> — presign hit a backend outage: " + outage,
         {{true}, {true}, {true}}, 0, false, {"presign: " + outage}},
        {"outage at register: uploaded files stay",
         [&](auto& t) {
             three(t);
             // The three PUTs have already succeeded when this throws. Rows and staged files must
             // survive, since nothing has been confirmed, and no artifact may be stored.
             t.api.onRegister = [](const Uuid&, const auto&) -> std::vector<ArtifactSummaryDTO> {
                 throw ArtifactApiError::serverError(503);
             };
         },
         waiting, "WARN", "☁️ ⏸️ upload DEFERRED session=<id> — register hit a backend outage: " + outage,
         {{true}, {true}, {true}}, 3, false, {"register: " + outage}},
        {"test case not on the server: no attempt spent",
         [&](auto& t) {
             three(t);
             // Not found is a deferral of its own kind: the state becomes waitingForEntity, and
             // the backend is not reported unreachable because it did answer.
             t.onEnsure = [](const Uuid&) { throw TeamApiError::notFound(); };
         },
         P{Status::waitingForEntity, "test case not on the server yet"}, "INFO",
         "☁️ ⏸️ upload DEFERRED session=<id> — its test case is not on the server yet; queue kept intact, no attempt "
         "burned",
         {{true}, {true}, {true}}, 0},
        {"session registration refused",
         [&](auto& t) {
             three(t);
             // A refusal is a real failure, so each of the three rows is charged one attempt and
             // keeps the reason as its last error.
             t.onEnsure = [](const Uuid&) { throw TeamApiError::forbidden(); };
         },
         P{Status::failed, "session not registered"}, "ERROR",
         std::string("❌ upload ABORT session=<id> — session registration failed: ") + TeamApiError::forbidden().what(),
         {{true, 1, std::string("session register: ") + TeamApiError::forbidden().what()},
          {true, 1, std::string("session register: ") + TeamApiError::forbidden().what()},
          {true, 1, std::string("session register: ") + TeamApiError::forbidden().what()}},
         0},
        {"presign refused",
         [&](auto& t) {
             three(t);
             t.api.onPresign = [](const auto&) -> std::vector<PresignArtifactResponseDTO::Item> {
                 throw ArtifactApiError::forbidden();
             };
         },
         P{Status::failed, "presign failed"}, "ERROR", "❌ upload ABORT session=<id> — presign failed: " + forbidden,
         {{true, 1, "presign: " + forbidden}, {true, 1, "presign: " + forbidden}, {true, 1, "presign: " + forbidden}},
         0},
        {"presign answers 2 for 3",
         [&](auto& t) {
             three(t);
             // Two blank answers for three rows. Answers could not be matched to rows reliably, so
             // the run stops before any PUT.
             t.api.onPresign = [](const auto&) { return std::vector<PresignArtifactResponseDTO::Item>(2); };
         },
         P{Status::failed, "presign mismatch"}, "ERROR",
         "❌ upload ABORT session=<id> — presign item count mismatch (2 vs 3)",
         {{true, 1, "presign count mismatch"}, {true, 1, "presign count mismatch"}, {true, 1, "presign count mismatch"}},
         0},
        {"one of three PUTs fails",
         [&](auto& t) {
             three(t);
             // The rows must exist before this line, as the failing name is taken from the second
             // one.
             t.put.failing = {fileName(t.rows[1])};
         },
         P{Status::failed, "partial upload"}, "WARN", "☁️ ⚠️ upload PARTIAL session=<id> — 2 uploaded, 1 still queued",
         {{false}, {true, 1, "PUT failed"}, {false}}, 3},
        {"every PUT fails with attempts left: no rollback",
         [&](auto& t) {
             // After the failed PUTs the rows stand at 2 and 1 attempts, both below three. A retry
             // is still possible, so the session stays registered.
             t.addRow("LOG", "x", 1);
             t.addRow("LOGCAT", "y", 0);
             t.put.failing = {fileName(t.rows[0]), fileName(t.rows[1])};
         },
         P{Status::failed, "all uploads failed"}, "ERROR",
         "❌ upload FAILED session=<id> — all 2 PUT(s) failed; kept queued for retry",
         {{true, 2, "PUT failed"}, {true, 1, "PUT failed"}}, 2},
        {"every PUT fails and exhausts the rows: rollback",
         [&](auto& t) {
             // Here 2 + 1 = 3 exhausts both rows. Nothing was uploaded and nothing will be
             // retried, so the session registered for this run is unregistered again.
             t.addRow("LOG", "x", 2);
             t.addRow("LOGCAT", "y", 2);
             t.put.failing = {fileName(t.rows[0]), fileName(t.rows[1])};
         },
         P{Status::failed, "all uploads failed"}, "INFO",
         "🧹 rollback: unregistering orphan session <id> — retries exhausted, nothing uploaded",
         {{true, 3, "PUT failed"}, {true, 3, "PUT failed"}}, 2, true},
        {"content already stored: no PUT",
         [&](auto& t) {
             t.addRow("LOG");
             t.api.onPresign = [](const auto&) {
                 PresignArtifactResponseDTO::Item answer;
                 answer.artifactId = Uuid::generate();
                 // An existing artifact id in the presign answer means the content is already
                 // stored: the PUT is skipped, yet the row leaves the queue and the artifact is
                 // recorded as for a normal upload.
                 answer.existingArtifactId = Uuid::fromString("0E5A1C1B-94B4-4F51-8E5E-1B9B7C3D2A10");
                 return std::vector<PresignArtifactResponseDTO::Item>{answer};
             };
         },
         P{Status::uploaded, std::nullopt}, "INFO",
         "☁️ ✅✅ upload COMPLETE session=<id> — 1 artifact(s) in cloud, queue drained, state=uploaded", {{false}}, 0},
        {"rows exhausted before the run keep it partial",
         [&](auto& t) {
             t.addRow("LOG");
             // This row is exhausted and takes no part in the run, hence one PUT. It is still in
             // the queue afterwards, which is enough to turn a full success into a partial one.
             t.addRow("LOGCAT", "y", 3);
         },
         P{Status::failed, "partial upload"}, "WARN", "☁️ ⚠️ upload PARTIAL session=<id> — 1 uploaded, 1 still queued",
         {{false}, {true, 3, "earlier"}}, 1},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.name);
        UploadBench t;
        c.arrange(t);
        // Created after arrange, so the messages searched below come from the run alone.
        testing::LogCapture log;
        t.useCase()->execute(t.session, {});

        EXPECT_EQ(t.stateOf(), c.state);
        std::string line = c.line;
        // Each expected line needs the "<id>" placeholder: without it find returns npos and
        // replace throws std::out_of_range.
        line.replace(line.find("<id>"), 4, t.session.toString());
        bool found = false;
        // A match at position 0 makes this a prefix test, so a logged line may go on after the
        // expected text.
        for (const auto& m : log.messages(c.level, kUploadCategory)) found = found || m.rfind(line, 0) == 0;
        EXPECT_TRUE(found) << line << "\n" << log.dump();
        // Must stop here on a mismatch, because the loop indexes both vectors with the same
        // counter.
        ASSERT_EQ(t.rows.size(), c.after.size());
        for (std::size_t i = 0; i < c.after.size(); ++i) {
            const auto row = t.stored(t.rows[i]);
            EXPECT_EQ(row.has_value(), c.after[i].kept) << i;
            // The staged file shares the fate of its row: a kept row without its file could not be
            // retried, and a removed row would leave the file behind.
            EXPECT_EQ(fs::exists(t.rows[i].sourceLocalPath), c.after[i].kept) << i;
            // Guards the dereferences below. A row that is wrongly missing or present has been
            // reported above already.
            if (!row || !c.after[i].kept) continue;
            EXPECT_EQ(row->attempts, c.after[i].attempts) << i;
            if (c.after[i].lastError) {
                EXPECT_EQ(row->lastError, c.after[i].lastError) << i;
            }
        }
        EXPECT_EQ(t.put.calls(), c.puts);
        EXPECT_EQ(t.unregistered.size(), c.rollback ? 1u : 0u);
        EXPECT_EQ(t.unreachable, c.unreachable);
        // Artifacts are stored after a complete or a partial upload. An unwritten state, a
        // deferral and the other failures must leave the artifact store empty.
        const bool delivered = c.state && (c.state->first == Status::uploaded || c.state->second == "partial upload");
        EXPECT_EQ(!t.artifacts.fetchForSession(t.session).empty(), delivered);
    }
}

// The delay follows from the attempts made before this failure: 0 gives 5 s, 1 gives 30 s and 2
// gives 120 s. The times can be compared exactly because the test never moves the clock.
TEST_F(UploadSessionArtifactsTest, FailuresScheduleRetriesAfterFiveThirtyAndOneHundredTwentySeconds) {
    const auto first = addRow("LOG", "a", 0);
    const auto second = addRow("LOGCAT", "b", 1);
    const auto third = addRow("METADATA", "c", 2);
    // One success among the failures makes the session partial; without it the reason would be
    // "all uploads failed".
    const auto fine = addRow("SCREENSHOT", "d", 0);
    put.failing = {fileName(first), fileName(second), fileName(third)};
    useCase()->execute(session, {});
    EXPECT_EQ(stored(first)->nextRetryAt, clock.now() + 5s);
    EXPECT_EQ(stored(second)->nextRetryAt, clock.now() + 30s);
    EXPECT_EQ(stored(third)->nextRetryAt, clock.now() + 120s);
    EXPECT_FALSE(stored(fine));
    EXPECT_EQ(stateOf(), std::make_pair(Status::failed, std::optional<std::string>("partial upload")));
}

// Seven uploads run as 3 + 3 + 1, and a batch starts when the one before it has finished
// completely. A sliding window would also peak at three in flight, so the peak alone does not
// prove batching.
TEST_F(UploadSessionArtifactsTest, PutsRunInWholeBatchesOfThree) {
    for (int i = 0; i < 7; ++i) addRow("SCREENSHOT", "shot" + std::to_string(i));
    put.rendezvous = 3;
    put.expected = 7;
    useCase()->execute(session, {});
    EXPECT_EQ(put.calls(), 7);
    EXPECT_EQ(put.maxInFlight(), 3);
    const auto finished = put.finishedAtStart();
    ASSERT_EQ(finished.size(), 7u);
    // Indexes 3 to 5 are the second batch: exactly three PUTs had finished when each of them
    // started. A window that refilled on every completion would show smaller numbers here.
    for (int i = 3; i < 6; ++i) EXPECT_EQ(finished[i], 3) << "PUT " << i + 1 << " waits for the first batch";
    // The seventh PUT starts alone after two full batches, 3 + 3 = 6.
    EXPECT_EQ(finished[6], 6);
    EXPECT_EQ(stateOf(), std::make_pair(Status::uploaded, std::optional<std::string>()));
}

// Rows are queued while the register call is under way, then the test checks which of them the run
// sweeps away and how odd values in the answer are stored.
TEST_F(UploadSessionArtifactsTest, RegisteredArtifactsAreStoredAndTheirDuplicatesSwept) {
    const std::string hash(64, 'f');
    const auto shot = addRow("SCREENSHOT", "s", 0, hash);
    const auto logcat = addRow("LOGCAT", "l");
    api.onRegister = [&](const Uuid& id, const std::vector<RegisterArtifactRequestDTO::Item>& items) {
        // Rows queued again while the run was under way.
        UploadQueueItem again = shot;
        // New ids make these separate rows. Two repeat a hash that is being registered and must
        // go; the one with another hash and the one with none must stay, since neither can be
        // shown to be a duplicate.
        again.id = Uuid::generate();
        UploadQueueItem otherShot = shot;
        otherShot.id = Uuid::generate();
        otherShot.sha256 = std::string(64, 'e');
        UploadQueueItem unhashed = shot;
        unhashed.id = Uuid::generate();
        unhashed.sha256.clear();
        UploadQueueItem logcatAgain = logcat;
        logcatAgain.id = Uuid::generate();
        queue.enqueue({again, otherShot, unhashed, logcatAgain});
        auto out = testing::FakeArtifactApi::summaries(id, items);
        // An unexpected kind and an unparsable time in the second answer, the logcat's. Its
        // duplicate row is swept all the same.
        out[1].kind = "VIDEO";
        out[1].createdAt = "yesterday";
        return out;
    };
    testing::LogCapture log;
    useCase()->execute(session, {});
    EXPECT_TRUE(log.contains("INFO", kUploadCategory, "☁️ 🧹 removing 2 duplicate queue row(s) whose artifacts just registered"));
    std::vector<std::string> left;
    for (const auto& row : queue.fetchForSession(session)) left.push_back(row.sha256);
    std::ranges::sort(left);
    // The empty hash sorts first. These two leftovers are also why the state below is partial
    // although both original uploads succeeded.
    EXPECT_EQ(left, (std::vector<std::string>{"", std::string(64, 'e')}));
    EXPECT_EQ(stateOf(), std::make_pair(Status::failed, std::optional<std::string>("partial upload")));

    // This local hides the bench's stored() for the rest of the test.
    const auto stored = artifacts.fetchForSession(session);
    ASSERT_EQ(stored.size(), 2u);
    std::map<std::string, TestSessionArtifact> byHash;
    // Keyed by hash so that the checks do not depend on the order in which the store returns
    // artifacts.
    for (const auto& a : stored) byHash[a.sha256] = a;
    EXPECT_EQ(byHash.at(hash).kindRaw, "SCREENSHOT");
    EXPECT_EQ(byHash.at(logcat.sha256).kindRaw, "LOG") << "an unknown kind is stored as a log";
    EXPECT_EQ(byHash.at(logcat.sha256).createdAt, clock.now()) << "an unreadable time is now";
    EXPECT_EQ(byHash.at(hash).syncStatusRaw, "uploaded");
}

TEST_F(UploadSessionArtifactsTest, OnlyWhatTheRegisterAnswerConfirmsLeavesTheQueue) {
    const auto a = addRow("LOG", "a");
    const auto b = addRow("LOGCAT", "b");
    const auto c = addRow("METADATA", "c");
    api.onRegister = [](const Uuid& id, const std::vector<RegisterArtifactRequestDTO::Item>& items) {
        auto out = testing::FakeArtifactApi::summaries(id, items);
        // Drops the last answer, so the third row was uploaded but not confirmed. It has to be
        // handled like a failed upload, with its file kept, or the artifact would be lost.
        out.pop_back();
        return out;
    };
    testing::LogCapture log;
    useCase()->execute(session, {});
    EXPECT_FALSE(stored(a));
    EXPECT_FALSE(stored(b));
    EXPECT_FALSE(fs::exists(a.sourceLocalPath));
    ASSERT_TRUE(stored(c));
    EXPECT_TRUE(fs::exists(c.sourceLocalPath));
    EXPECT_EQ(stored(c)->attempts, 1);
    EXPECT_EQ(stored(c)->lastError, "register: not confirmed");
    EXPECT_EQ(stored(c)->nextRetryAt, clock.now() + 5s);
    EXPECT_EQ(stateOf(), std::make_pair(Status::failed, std::optional<std::string>("partial upload")));
    EXPECT_EQ(artifacts.fetchForSession(session).size(), 2u);
    EXPECT_TRUE(log.mentions(kUploadCategory, "upload PARTIAL session=" + session.toString() + " — 2 uploaded, 1 still queued"));
}

TEST_F(UploadSessionArtifactsTest, PresignSendsTheSizeOnDiskOrTheRecordedOneWhenTheFileIsGone) {
    auto present = addRow("LOG", "twelve bytes");
    auto gone = addRow("LOGCAT", "seven b");
    // The recorded sizes differ from the files, as after compression.
    testing::writeTextFile(present.sourceLocalPath, "123");
    // Must follow addRow, which writes the file. The recorded size of 7 is then the only one left
    // to send.
    fs::remove(gone.sourceLocalPath);
    // The missing file's PUT fails, so the register call carries one item, the present row, at
    // index 0.
    put.failing = {fileName(gone)};
    useCase()->execute(session, {});
    ASSERT_EQ(api.presigned.size(), 1u);
    // The file now holds "123", 3 bytes, although 12 were recorded when it was queued.
    EXPECT_EQ(api.presigned[0][0].sizeBytes, 3);
    EXPECT_EQ(api.presigned[0][1].sizeBytes, 7);
    ASSERT_EQ(api.registered.size(), 1u);
    EXPECT_EQ(api.registered[0][0].sizeBytes, 12) << "register declares the recorded size";
}

// Holds the upload of a session until opened; counts runs and overlaps.
class HeldUpload final : public SessionArtifactUploading {
public:
    // Counts itself on entry and then blocks. Waiting on the condition gives up the mutex, so a
    // second run could enter meanwhile and would be seen as an overlap.
    void execute(const Uuid&, std::stop_token) override {
        std::unique_lock lock(mutex);
        ++running;
        ++runs;
        overlapped = overlapped || running > 1;
        // Wakes waitForRuns, which shares this condition variable with the held runs.
        changed.notify_all();
        changed.wait(lock, [this] { return open; });
        --running;
    }
    // Returns once n runs have started, not finished, so the caller can act while they are still
    // held.
    void waitForRuns(int n) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return runs >= n; });
    }
    void release() {
        std::lock_guard lock(mutex);
        // Stays open for good: runs that start after the release pass straight through.
        open = true;
        changed.notify_all();
    }
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0;
    int runs = 0;
    bool overlapped = false;
    bool open = false;
};

TEST(SessionUploadRunnerTest, RequestsDuringARunFoldIntoOneRunAfterIt) {
    SessionUploadLanes lanes;
    HeldUpload upload;
    SessionUploadRunner runner(lanes, upload);
    const Uuid id = Uuid::generate();
    const Uuid other = Uuid::generate();
    // The threads are declared after the objects they use, so they are joined before those are
    // destroyed.
    std::jthread first([&] { runner.run(id); });
    upload.waitForRuns(1);
    std::vector<std::jthread> more;
    // With the first run held, these make four requests for the session: one running, one waiting
    // for the lane and two sharing the waiting one's run.
    for (int i = 0; i < 3; ++i) more.emplace_back([&] { runner.run(id); });
    // Wait until all of them are in: one waits for the lane, the others share its run.
    while (runner.requestsFor(id) < 4 || lanes.waitingCount(id) < 1) std::this_thread::yield();
    EXPECT_EQ(lanes.waitingCount(id), 1);
    std::jthread another([&] { runner.run(other); });
    upload.waitForRuns(2); // the other session does not wait
    // Has to come after the wait above. A request arriving after the release could miss the folded
    // run and start another, making the count unpredictable.
    upload.release();
    first.join();
    for (auto& t : more) t.join();
    another.join();
    std::lock_guard lock(upload.mutex);
    EXPECT_EQ(upload.runs, 3) << "one run, one folded run after it, one of the other session";
    EXPECT_FALSE(lanes.isBusy(id));
}

TEST(SessionUploadRunnerTest, TwoRunsOfOneSessionNeverOverlap) {
    SessionUploadLanes lanes;
    HeldUpload upload;
    SessionUploadRunner runner(lanes, upload);
    const Uuid id = Uuid::generate();
    std::jthread first([&] { runner.run(id); });
    upload.waitForRuns(1);
    std::jthread second([&] { runner.run(id); });
    while (lanes.waitingCount(id) < 1) std::this_thread::yield();
    {
        // The lock is confined to this block because release takes the same mutex, which is not
        // recursive; holding it any longer would deadlock.
        std::lock_guard lock(upload.mutex);
        EXPECT_EQ(upload.runs, 1) << "the second waits for the first";
    }
    // Must precede the joins, since the first run cannot return until it is released.
    upload.release();
    first.join();
    second.join();
    std::lock_guard lock(upload.mutex);
    EXPECT_EQ(upload.runs, 2);
    EXPECT_FALSE(upload.overlapped);
}

} // namespace
} // namespace kelvora
