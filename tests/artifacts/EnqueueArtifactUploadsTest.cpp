#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "artifacts/enqueue/ArtifactStaging.h"
#include "artifacts/enqueue/EnqueueArtifactUploadsUseCase.h"
#include "artifacts/enqueue/ScanSessionArtifactsUseCase.h"
#include "artifacts/enqueue/SessionArtifactUploading.h"
#include "artifacts/enqueue/SessionUploadLanes.h"
#include "artifacts/transfer/ArtifactGzipper.h"
#include "config/AppSettings.h"
#include "config/AppSignals.h"
#include "persistence/ModelStore.h"
#include "persistence/PersistentSessionUploadStateRepository.h"
#include "persistence/PersistentUploadQueueRepository.h"
#include "persistence/ScreenshotAnalysisRepository.h"
#include "persistence/TestCaseRepository.h"
#include "persistence/TestSessionRepository.h"
#include "report/ExecutionMetadataBuilder.h"
#include "support/BackgroundTasks.h"
#include "support/FileUtil.h"
#include "support/UserDefaults.h"
#include "testing/Eventually.h"
#include "testing/ForwardingUploadQueue.h"
#include "testing/LogCapture.h"
#include "testing/TestHelpers.h"
#include "vision/text/ScreenImage.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;
using Decision = UploadDecision;
using Status = ArtifactSyncStatus;

const std::string kCategory = "EnqueueArtifactUploads";

class RecordingUpload final : public SessionArtifactUploading {
public:
    explicit RecordingUpload(SessionUploadLanes& lanes) : lanes_(lanes) {}
    void execute(const Uuid& sessionId, std::stop_token) override {
        std::lock_guard lock(mutex_);
        calls_.push_back(sessionId);
        heldLane_ = heldLane_ && lanes_.isBusy(sessionId);
    }
    std::size_t calls() const {
        std::lock_guard lock(mutex_);
        return calls_.size();
    }
    bool ranInItsLane() const {
        std::lock_guard lock(mutex_);
        return heldLane_;
    }

private:
    SessionUploadLanes& lanes_;
    mutable std::mutex mutex_;
    std::vector<Uuid> calls_;
    bool heldLane_ = true;
};

// Keeps posted work until the test runs it.
class HeldTasks final : public BackgroundTasks {
public:
    void post(Task task) override {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    std::size_t posted() const {
        std::lock_guard lock(mutex_);
        return tasks_.size();
    }
    Task take(std::size_t index) {
        std::lock_guard lock(mutex_);
        return tasks_.at(index);
    }
    void runAll() {
        for (std::size_t i = 0; i < posted(); ++i) take(i)(std::stop_token{});
    }

private:
    mutable std::mutex mutex_;
    std::vector<Task> tasks_;
};

// The store's queue, with a switch that makes adding items fail.
class SwitchableQueue final : public testing::ForwardingUploadQueue {
public:
    using ForwardingUploadQueue::ForwardingUploadQueue;
    void enqueue(const std::vector<UploadQueueItem>& items) override {
        if (failEnqueue) throw std::runtime_error("disk full");
        ForwardingUploadQueue::enqueue(items);
    }

    bool failEnqueue = false;
};

class EnqueueArtifactUploadsTest : public ::testing::Test {
public:
    EnqueueArtifactUploadsTest() {
        readyCase.id = Uuid::generate();
        readyCase.title = "Login";
        readyCase.statusRaw = "ready";
        cases.insert(readyCase);
    }

    std::unique_ptr<EnqueueArtifactUploadsUseCase> useCase(std::int64_t maxBytes = EnqueueArtifactUploadsUseCase::defaultMaxArtifactBytes) {
        return std::make_unique<EnqueueArtifactUploadsUseCase>(EnqueueArtifactUploadsUseCase::Configuration{
            maxBytes, sessions, cases, analyses, queue, states, scan, upload, lanes, pool,
            [this] {
                if (onUserQuery) onUserQuery();
                return user;
            },
            settings, clock, stagingRoot});
    }

    // A finished session of the ready test case whose folder holds a log, a logcat and three
    // screenshots; `arrange` may change it before it is stored.
    TestSession addSession(const std::function<void(TestSession&)>& arrange = {}) {
        TestSession s(Uuid::generate(), Platform::android, "App", "app.apk", Uuid::generate(), Uuid::generate(),
                      TestSessionStatus::completed, clock.now());
        const fs::path folder = dir / "SessionLogs" / s.id.toString();
        s.logFolderPath = folder.string();
        s.logFilePath = (folder / "session.log").string();
        s.testCaseId = readyCase.id;
        s.finishedAt = clock.now();
        testing::writeTextFile(folder / "session.log", "[10:00:00] start\n[10:00:05] done\n");
        testing::writeTextFile(folder / "avd_logcat.log", "03-14 09:26:00.000 I Tag: hello\n");
        fs::create_directories(folder / "screenshots");
        const std::uint32_t colours[] = {0xaa0000, 0x00aa00, 0x0000aa};
        const char* names[] = {"a.png", "b.png", "c.png"};
        for (int i = 0; i < 3; ++i) ScreenImage::filled(32, 24, colours[i]).writePng(folder / "screenshots" / names[i]);
        if (arrange) arrange(s);
        sessions.insert(s);
        return s;
    }
    static fs::path folderOf(const TestSession& s) { return fs::path(*s.logFolderPath); }

    std::optional<std::pair<Status, std::optional<std::string>>> stateOf(const Uuid& id) const {
        const auto state = states.fetch(id);
        if (!state) return std::nullopt;
        return std::make_pair(state->status(), state->reason);
    }
    std::vector<std::string> kinds(const Uuid& id) const {
        std::vector<std::string> out;
        for (const auto& item : queueRepository.fetchForSession(id)) out.push_back(item.kindRaw);
        return out;
    }
    const UploadQueueItem& itemOf(const std::vector<UploadQueueItem>& items, const std::string& kind,
                                  std::size_t nth = 0) const {
        for (const auto& item : items)
            if (item.kindRaw == kind && nth-- == 0) return item;
        throw std::runtime_error("no " + kind + " item");
    }
    // The preparation folders left in the session's staging folder.
    std::size_t preparations(const Uuid& id) const {
        const fs::path folder = stagingRoot / id.toString();
        if (!fs::exists(folder)) return 0;
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }
    static UploadQueueItem queuedItem(const Uuid& sessionId, const std::string& kind) {
        UploadQueueItem item;
        item.id = Uuid::generate();
        item.sessionId = sessionId;
        item.kindRaw = kind;
        item.sha256 = std::string(64, 'e');
        item.sourceLocalPath = "/nowhere/" + kind;
        return item;
    }
    static bool hasMessage(const testing::LogCapture& log, const std::string& level, const std::string& start) {
        for (const auto& m : log.messages(level, kCategory))
            if (m.rfind(start, 0) == 0) return true;
        return false;
    }

    TempDir dir{"kelvora-enqueue"};
    fs::path stagingRoot = dir / "staging";
    ModelStore store{dir / "default.store"};
    ManualClock clock;
    AppSignals signals;
    TestSessionRepository sessions{store, clock};
    TestCaseRepository cases{store};
    ScreenshotAnalysisRepository analyses{store};
    PersistentUploadQueueRepository queueRepository{store};
    SwitchableQueue queue{queueRepository};
    PersistentSessionUploadStateRepository states{store, clock, signals};
    UserDefaults defaults{dir / "defaults.json"};
    AppSettings settings{defaults};
    ScanSessionArtifactsUseCase scan{SessionFolderTrust{dir / "SessionLogs", {}}};
    SessionUploadLanes lanes;
    RecordingUpload upload{lanes};
    HeldTasks pool;
    std::optional<std::string> user = "4F0C3A52-1D3B-4E5E-9C1A-2B3C4D5E6F70";
    std::function<void()> onUserQuery;
    TestCase readyCase;
};

struct GateCase {
    std::string name;
    bool manual;
    std::function<void(EnqueueArtifactUploadsTest&, TestSession&)> arrange;
    std::optional<std::pair<Status, std::optional<std::string>>> state; // none: no state written
    std::string level;
    std::string line; // the start of the deciding line; "<id>" stands for the session id
    std::size_t queued;
    Decision decision = Decision::automatic();
};

TEST_F(EnqueueArtifactUploadsTest, GatesAndOutcomes) {
    using P = std::pair<Status, std::optional<std::string>>;
    const auto pending = P{Status::pending, std::nullopt};
    const std::vector<GateCase> table{
        {"automatic, items already queued", false,
         [](auto& t, auto& s) { t.queueRepository.enqueue({queuedItem(s.id, "LOG")}); }, std::nullopt, "INFO",
         "📦 enqueue skip — 1 item(s) already queued for session <id>", 1},
        {"manual, items already queued: deduplicated", true,
         [](auto& t, auto& s) { t.queueRepository.enqueue({queuedItem(s.id, "LOG")}); }, pending, "INFO",
         "📦 enqueue dedup — 1 of 6 artifact(s) already queued, enqueueing 5 new", 6},
        {"automatic, already uploaded", false,
         [](auto& t, auto& s) { t.states.upsert(s.id, Status::uploaded, std::nullopt); },
         P{Status::uploaded, std::nullopt}, "INFO", "📦 enqueue skip — session <id> already uploaded", 0},
        {"automatic, earlier failure: gated again", false,
         [](auto& t, auto& s) { t.states.upsert(s.id, Status::failed, "scan failed"); }, pending, "INFO",
         "📦 enqueue DONE — 6 item(s) queued (0 already queued), state=pending → triggering upload", 6},
        {"automatic, setting off", false, [](auto& t, auto&) { t.settings.autoUploadArtifacts.set(false); },
         P{Status::localOnly, "auto-upload disabled"}, "INFO",
         "📦 enqueue gate-a → localOnly: auto-upload disabled in settings", 0},
        {"manual, setting off", true, [](auto& t, auto&) { t.settings.autoUploadArtifacts.set(false); }, pending,
         "INFO", "📦 enqueue DONE — 6 item(s) queued", 6},
        {"automatic, signed out", false, [](auto& t, auto&) { t.user.reset(); }, P{Status::locked, "signed out"},
         "INFO", "📦 enqueue gate-b → locked: signed out (will retry on sign-in)", 0},
        {"manual, signed out", true, [](auto& t, auto&) { t.user.reset(); }, P{Status::locked, "signed out"}, "INFO",
         "📦 enqueue gate-b → locked: signed out (will retry on sign-in)", 0},
        {"automatic, standalone session", false, [](auto&, auto& s) { s.testCaseId.reset(); },
         P{Status::localOnly, "standalone session"}, "INFO",
         "📦 enqueue gate-c → localOnly: standalone session (no test case)", 0},
        {"manual, standalone session", true, [](auto&, auto& s) { s.testCaseId.reset(); }, pending, "INFO",
         "📦 enqueue DONE — 6 item(s) queued", 6},
        {"automatic, test case deleted", false, [](auto&, auto& s) { s.testCaseId = Uuid::generate(); },
         P{Status::localOnly, "draft script"}, "INFO", "📦 enqueue gate-c → localOnly: test case not READY (status=nil)",
         0},
        {"automatic, draft test case", false,
         [](auto& t, auto& s) {
             TestCase draft = t.readyCase;
             draft.id = Uuid::generate();
             draft.statusRaw = "draft";
             t.cases.insert(draft);
             s.testCaseId = draft.id;
         },
         P{Status::localOnly, "draft script"}, "INFO",
         "📦 enqueue gate-c → localOnly: test case not READY (status=draft)", 0},
        {"scan failed", false, [](auto&, auto& s) { s.logFolderPath = "/nonexistent/kelvora/session"; },
         P{Status::failed, "scan failed"}, "ERROR", "enqueue: scan failed: ", 0},
        {"trim failed", true,
         [](auto&, auto& s) {
             fs::remove(folderOf(s) / "avd_logcat.log");
             fs::create_directory(folderOf(s) / "avd_logcat.log"); // found, but cannot be read
         },
         P{Status::failed, "trim failed"}, "ERROR", "enqueue: trim failed: ", 0,
         Decision::trimLogcat(TrimLogcatUseCase::Strategy::keepLast(10))},
        {"transform failed", false,
         [](auto&, auto& s) { testing::writeTextFile(folderOf(s) / "screenshots" / "d.png", "not an image"); },
         P{Status::failed, "transform failed"}, "ERROR", "enqueue: transform failed: ", 0},
        {"queue persist failed", false, [](auto& t, auto&) { t.queue.failEnqueue = true; },
         P{Status::failed, "queue persist failed"}, "ERROR", "enqueue: persist queue failed: disk full", 0},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.name);
        user = "4F0C3A52-1D3B-4E5E-9C1A-2B3C4D5E6F70";
        settings.autoUploadArtifacts.set(true);
        queue.failEnqueue = false;
        const TestSession s = addSession([&](TestSession& s) { c.arrange(*this, s); });
        const std::size_t postedBefore = pool.posted();
        testing::LogCapture log;

        useCase()->execute(s.id, c.manual, {}, c.decision);

        EXPECT_EQ(stateOf(s.id), c.state);
        std::string line = c.line;
        if (const auto at = line.find("<id>"); at != std::string::npos) line.replace(at, 4, s.id.toString());
        EXPECT_TRUE(hasMessage(log, c.level, line)) << log.dump();
        EXPECT_EQ(queueRepository.fetchForSession(s.id).size(), c.queued);
        const bool started = c.state == pending;
        EXPECT_EQ(pool.posted() - postedBefore, started ? 1u : 0u);
        // A preparation that queued nothing leaves no folder behind.
        EXPECT_EQ(preparations(s.id), started ? 1u : 0u);
    }
}

TEST_F(EnqueueArtifactUploadsTest, AnUnknownSessionIsAbortedWithoutAState) {
    const Uuid id = Uuid::generate();
    testing::LogCapture log;
    useCase()->execute(id, true, {}, Decision::automatic());
    EXPECT_TRUE(log.contains("WARN", kCategory, "📦 enqueue ABORT — session " + id.toString() + " not found locally"));
    EXPECT_TRUE(log.contains("INFO", kCategory,
                             "📦 ── enqueue START session=" + id.toString() + " manual=true decision=auto ──"));
    EXPECT_EQ(stateOf(id), std::nullopt);
    EXPECT_EQ(pool.posted(), 0u);
}

TEST_F(EnqueueArtifactUploadsTest, QueuedItemsDescribeTheStagedFilesAndTheUploadRunsInTheSessionsLane) {
    const TestSession s = addSession();
    testing::LogCapture log;
    useCase()->execute(s.id, false, {}, Decision::automatic());

    const auto items = queueRepository.fetchForSession(s.id);
    EXPECT_EQ(kinds(s.id), (std::vector<std::string>{"SCREENSHOT", "SCREENSHOT", "SCREENSHOT", "LOG", "LOGCAT", "METADATA"}));
    const auto& logItem = itemOf(items, "LOG");
    EXPECT_EQ(fs::path(logItem.sourceLocalPath).filename(), "execution_log.log.gz");
    EXPECT_EQ(fs::path(logItem.sourceLocalPath).parent_path().parent_path(), stagingRoot / s.id.toString());
    EXPECT_EQ(logItem.sizeBytes, static_cast<std::int64_t>(fs::file_size(folderOf(s) / "session.log")));
    EXPECT_EQ(logItem.originalContentType, "text/plain");
    EXPECT_EQ(logItem.storageContentType, "application/gzip");
    EXPECT_TRUE(logItem.isCompressed);
    EXPECT_EQ(logItem.attempts, 0);
    EXPECT_EQ(logItem.queuedAt, clock.now());
    EXPECT_EQ(fs::path(itemOf(items, "SCREENSHOT", 1).sourceLocalPath).filename(), "screenshot_1_b.jpeg");
    EXPECT_TRUE(hasMessage(log, "INFO", "📦 enqueue scan+transform → 6 artifact(s): [SCREENSHOT:"));

    ASSERT_EQ(pool.posted(), 1u);
    EXPECT_EQ(upload.calls(), 0u); // started, not awaited
    pool.runAll();
    EXPECT_EQ(upload.calls(), 1u);
    EXPECT_TRUE(upload.ranInItsLane());
    EXPECT_FALSE(lanes.isBusy(s.id));
}

TEST_F(EnqueueArtifactUploadsTest, TheSizeGateComparesStoredSizesWithTheLimit) {
    // Text that compresses badly, so that the logcat is the largest staged file.
    std::string noisy;
    std::uint32_t x = 12345;
    for (int i = 0; i < 40000; ++i) {
        x = x * 1103515245u + 12345u;
        noisy.push_back(static_cast<char>(' ' + (x >> 16) % 90));
        if (i % 80 == 79) noisy.push_back('\n');
    }
    const auto withNoisyLogcat = [&](TestSession& s) { testing::writeTextFile(folderOf(s) / "avd_logcat.log", noisy); };
    TempDir probe{"kelvora-probe"};
    testing::writeTextFile(probe / "logcat", noisy);
    ArtifactGzipper::gzipFile(probe / "logcat", probe / "logcat.gz");
    const auto stored = static_cast<std::int64_t>(fs::file_size(probe / "logcat.gz"));

    const TestSession atLimit = addSession(withNoisyLogcat);
    useCase(stored)->execute(atLimit.id, false, {}, Decision::automatic());
    EXPECT_EQ(stateOf(atLimit.id), std::make_optional(std::make_pair(Status::pending, std::optional<std::string>())));
    EXPECT_EQ(queueRepository.fetchForSession(atLimit.id).size(), 6u);

    const TestSession over = addSession(withNoisyLogcat);
    testing::LogCapture log;
    useCase(stored - 1)->execute(over.id, false, {}, Decision::automatic());
    EXPECT_EQ(stateOf(over.id), std::make_optional(std::make_pair(Status::awaitingDecision,
                                                                  std::optional<std::string>("over 50MB: Logcat"))));
    EXPECT_TRUE(log.contains("WARN", kCategory,
                             "📦 enqueue → awaitingDecision: 1 artifact(s) over " + std::to_string(stored - 1) +
                                 "B: Logcat"));
    EXPECT_TRUE(queueRepository.fetchForSession(over.id).empty()); // not even the screenshots
    EXPECT_EQ(preparations(over.id), 0u);

    // Leaving the logcat out queues the rest.
    useCase(stored - 1)->execute(over.id, true, {}, Decision::skipLogcat());
    EXPECT_EQ(kinds(over.id), (std::vector<std::string>{"SCREENSHOT", "SCREENSHOT", "SCREENSHOT", "LOG", "METADATA"}));

    // Two oversized artifacts are named in order.
    const TestSession both = addSession([&](TestSession& s) {
        withNoisyLogcat(s);
        testing::writeTextFile(folderOf(s) / "session.log", noisy);
    });
    useCase(stored - 1)->execute(both.id, false, {}, Decision::automatic());
    EXPECT_EQ(stateOf(both.id)->second, "over 50MB: Execution Log, Logcat");
}

TEST_F(EnqueueArtifactUploadsTest, ALaterPreparationNeverRewritesAQueuedFile) {
    const TestSession s = addSession();
    useCase()->execute(s.id, true, {}, Decision::automatic());
    const auto first = queueRepository.fetchForSession(s.id);
    ASSERT_EQ(first.size(), 6u);
    const UploadQueueItem logItem = itemOf(first, "LOG");
    const std::string logBytes = readFile(logItem.sourceLocalPath).value();
    // The logcat, the metadata and screenshot c were uploaded meanwhile.
    for (const auto* kind : {"LOGCAT", "METADATA"}) queueRepository.remove(itemOf(first, kind).id);
    queueRepository.remove(itemOf(first, "SCREENSHOT", 2).id);
    testing::writeTextFile(folderOf(s) / "session.log", "a different log\n");
    clock.advance(std::chrono::seconds(1));

    testing::LogCapture log;
    useCase()->execute(s.id, true, {}, Decision::automatic());

    EXPECT_TRUE(log.contains("INFO", kCategory,
                             "📦 enqueue dedup — 3 of 6 artifact(s) already queued, enqueueing 3 new"));
    EXPECT_TRUE(log.contains("INFO", kCategory,
                             "📦 enqueue DONE — 3 item(s) queued (3 already queued), state=pending → triggering upload"));
    const auto second = queueRepository.fetchForSession(s.id);
    EXPECT_EQ(second.size(), 6u);
    EXPECT_EQ(itemOf(second, "LOG"), logItem);
    EXPECT_EQ(readFile(logItem.sourceLocalPath), logBytes);
    EXPECT_EQ(fs::path(itemOf(second, "SCREENSHOT", 2).sourceLocalPath).filename(), "screenshot_2_c.jpeg");
    EXPECT_NE(fs::path(itemOf(second, "SCREENSHOT", 2).sourceLocalPath).parent_path(),
              fs::path(logItem.sourceLocalPath).parent_path());
    EXPECT_EQ(preparations(s.id), 2u);
}

TEST_F(EnqueueArtifactUploadsTest, EverythingAlreadyQueuedStillStartsTheUpload) {
    const TestSession s = addSession();
    useCase()->execute(s.id, true, {}, Decision::automatic());
    states.upsert(s.id, Status::failed, "upload failed");
    testing::LogCapture log;
    useCase()->execute(s.id, true, {}, Decision::automatic());

    EXPECT_TRUE(log.contains("INFO", kCategory,
                             "📦 enqueue DONE — 0 item(s) queued (6 already queued), state=pending → triggering upload"));
    EXPECT_EQ(stateOf(s.id), std::make_optional(std::make_pair(Status::pending, std::optional<std::string>())));
    EXPECT_EQ(pool.posted(), 2u);
    EXPECT_EQ(preparations(s.id), 1u);

    // Once the upload has taken every item, the next enqueue clears the older folder.
    for (const auto& item : queueRepository.fetchForSession(s.id)) queueRepository.remove(item.id);
    useCase()->execute(s.id, true, {}, Decision::automatic());
    const auto items = queueRepository.fetchForSession(s.id);
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(preparations(s.id), 1u);
    EXPECT_TRUE(fs::exists(items.front().sourceLocalPath));
}

TEST_F(EnqueueArtifactUploadsTest, TheTraceIsRecoveredFromTheSessionFolder) {
    const TestSession s = addSession();
    std::vector<BrickTraceEntry> trace(5);
    for (int i = 0; i < 5; ++i) {
        trace[i].stepIndex = i;
        trace[i].brickType = "tap";
        trace[i].success = true;
    }
    ExecutionMetadataBuilder::writeAtRunEnd(folderOf(s), s.id, {}, trace, clock);
    testing::LogCapture log;
    useCase()->execute(s.id, false, {}, Decision::automatic());

    EXPECT_TRUE(log.contains("INFO", kCategory,
                             "📦 enqueue — trace not supplied by caller; recovered 5 entries from execution_metadata.json"));
    const auto metadata = itemOf(queueRepository.fetchForSession(s.id), "METADATA");
    ArtifactGzipper::gunzipFile(metadata.sourceLocalPath, dir / "metadata.json");
    const auto document = ExecutionMetadataBuilder::decode(readFile(dir / "metadata.json").value());
    EXPECT_EQ(document.brickTrace, trace);
    EXPECT_EQ(document.completedAt, *s.finishedAt);
}

TEST_F(EnqueueArtifactUploadsTest, CallsForOneSessionTakeTurns) {
    const TestSession s = addSession();
    std::mutex mutex;
    std::condition_variable cv;
    bool entered = false;
    bool released = false;
    onUserQuery = [&] {
        std::unique_lock lock(mutex);
        if (entered) return;
        entered = true;
        cv.notify_all();
        cv.wait(lock, [&] { return released; });
    };
    const auto enqueue = useCase();
    std::jthread first([&] { enqueue->execute(s.id, false, {}, Decision::automatic()); });
    {
        std::unique_lock lock(mutex);
        cv.wait(lock, [&] { return entered; });
    }
    std::jthread second([&] { enqueue->execute(s.id, false, {}, Decision::automatic()); });
    ASSERT_TRUE(testing::eventually([&] { return lanes.waitingCount(s.id) == 1; }));
    {
        std::lock_guard lock(mutex);
        released = true;
    }
    cv.notify_all();
    first.join();
    second.join();
    EXPECT_EQ(queueRepository.fetchForSession(s.id).size(), 6u);
    EXPECT_EQ(pool.posted(), 1u);

    // An upload waits while an enqueue of its session works.
    entered = released = false;
    onUserQuery = [&] {
        std::unique_lock lock(mutex);
        entered = true;
        cv.notify_all();
        cv.wait(lock, [&] { return released; });
    };
    std::jthread manual([&] { enqueue->execute(s.id, true, {}, Decision::automatic()); });
    {
        std::unique_lock lock(mutex);
        cv.wait(lock, [&] { return entered; });
    }
    std::jthread uploader([task = pool.take(0)] { task(std::stop_token{}); });
    ASSERT_TRUE(testing::eventually([&] { return lanes.waitingCount(s.id) == 1; }));
    EXPECT_EQ(upload.calls(), 0u);
    {
        std::lock_guard lock(mutex);
        released = true;
    }
    cv.notify_all();
    manual.join();
    uploader.join();
    EXPECT_EQ(upload.calls(), 1u);
}

TEST(SessionUploadLanesTest, AStopEndsTheWaitAndOtherSessionsNeverWait) {
    SessionUploadLanes lanes;
    const Uuid a = Uuid::generate();
    const Uuid b = Uuid::generate();
    auto held = lanes.acquire(a);
    ASSERT_TRUE(held);
    EXPECT_TRUE(lanes.acquire(b).has_value());
    std::stop_source stop;
    bool waited = true;
    std::jthread waiter([&] { waited = lanes.acquire(a, stop.get_token()).has_value(); });
    ASSERT_TRUE(testing::eventually([&] { return lanes.waitingCount(a) == 1; }));
    stop.request_stop();
    waiter.join();
    EXPECT_FALSE(waited);
    EXPECT_TRUE(lanes.isBusy(a));
    held.reset();
    EXPECT_FALSE(lanes.isBusy(a));
    EXPECT_TRUE(lanes.acquire(a).has_value());
}

} // namespace
} // namespace kelvora
