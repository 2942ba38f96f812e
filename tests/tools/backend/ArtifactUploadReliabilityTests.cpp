// The whole upload pipeline over real HTTP against the local backend, with injected faults
// between passes; after every pass nothing prepared may be lost or wrongly marked uploaded.
#include <gtest/gtest.h>

#include <random>

#include "BackendHarness.h"
#include "ObjectStore.h"
#include "artifacts/api/ArtifactApiClient.h"
#include "artifacts/enqueue/EnqueueArtifactUploadsUseCase.h"
#include "artifacts/enqueue/ScanSessionArtifactsUseCase.h"
#include "artifacts/enqueue/SessionUploadLanes.h"
#include "artifacts/transfer/ArtifactGzipper.h"
#include "artifacts/transfer/S3DirectUploader.h"
#include "artifacts/upload/ArtifactSyncCoordinator.h"
#include "artifacts/upload/EnsureSessionRegisteredUseCase.h"
#include "artifacts/upload/RetryFailedUploadsUseCase.h"
#include "artifacts/upload/SessionUploadRunner.h"
#include "artifacts/upload/UploadSessionArtifactsUseCase.h"
#include "auth/AppleAuthProvider.h"
#include "auth/AuthApiClient.h"
#include "auth/AuthCoordinator.h"
#include "auth/AuthenticatedRequestInterceptor.h"
#include "auth/SessionStore.h"
#include "backend/NetworkMonitorService.h"
#include "config/AppEnvironment.h"
#include "config/AppSettings.h"
#include "config/AppSignals.h"
#include "fakes/proxy/TcpFaultProxy.h"
#include "persistence/ModelStore.h"
#include "persistence/PersistentSessionUploadStateRepository.h"
#include "persistence/PersistentTestSessionArtifactRepository.h"
#include "persistence/PersistentUploadQueueRepository.h"
#include "persistence/ScreenshotAnalysisRepository.h"
#include "persistence/TestCaseRepository.h"
#include "persistence/TestSessionRepository.h"
#include "platform/http/HttpClient.h"
#include "support/BackgroundTasks.h"
#include "support/FileUtil.h"
#include "support/Scheduler.h"
#include "support/UserDefaults.h"
#include "team/TeamApiClient.h"
#include "team/records/TestSessionRecords.h"
#include "testing/ForwardingUploadQueue.h"
#include "vision/text/ScreenImage.h"

namespace kelvora::backend::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Proxy = kelvora::testing::TcpFaultProxy;

// Runs each posted task at once on the poster's thread.
class InlinePool final : public BackgroundTasks {
public:
    void post(Task task) override { task({}); }
};

// No path reports: the network stays connected.
class QuietPathSource final : public NetworkPathSource {
public:
    void start(Handler) override {}
    void cancel() override {}
};

// The store's queue, noting every item as it is first queued.
class RecordingQueue final : public kelvora::testing::ForwardingUploadQueue {
public:
    using ForwardingUploadQueue::ForwardingUploadQueue;
    void enqueue(const std::vector<UploadQueueItem>& items) override {
        ForwardingUploadQueue::enqueue(items);
        std::lock_guard lock(mutex_);
        for (const auto& item : items) prepared_[item.sessionId].push_back(item);
    }

    std::map<Uuid, std::vector<UploadQueueItem>> prepared() const {
        std::lock_guard lock(mutex_);
        return prepared_;
    }

private:
    mutable std::mutex mutex_;
    std::map<Uuid, std::vector<UploadQueueItem>> prepared_;
};

class ArtifactUploadReliabilityTest : public ::testing::Test {
public:
    ArtifactUploadReliabilityTest() {
        AuthSession session;
        session.accessToken = member.accessToken;
        session.refreshToken = member.refreshToken;
        session.expiresIn = 3600;
        session.issuedAt = sessionInstant(backend.clock().now());
        session.user.id = member.userId;
        sessionStore.save(session);
    }

    AppEnvironment environment() const {
        AppEnvironment e;
        e.channel = "stable";
        return e;
    }

    // A finished session whose folder holds a log, a logcat and two screenshots.
    TestSession addSession(int n) {
        TestSession s(Uuid::generate(), Platform::android, "Shop", "shop.apk", Uuid::generate(), Uuid::generate(),
                      TestSessionStatus::completed, backend.clock().now());
        const fs::path folder = dir / "SessionLogs" / s.id.toString();
        s.logFolderPath = folder.string();
        s.logFilePath = (folder / "session.log").string();
        s.finishedAt = backend.clock().now();
        fs::create_directories(folder / "screenshots");
        std::string log;
        for (int i = 0; i < 400; ++i) log += "[10:00:0" + std::to_string(i % 10) + "] step " + std::to_string(i) + "\n";
        writeFileAtomically(folder / "session.log", log + std::to_string(n));
        std::string logcat;
        for (int i = 0; i < 600; ++i) logcat += "03-14 09:26:00.000 I Tag: line " + std::to_string(i * n) + "\n";
        writeFileAtomically(folder / "avd_logcat.log", logcat);
        ScreenImage::filled(64, 48, 0x100000u * static_cast<std::uint32_t>(n + 1)).writePng(folder / "screenshots" / "a.png");
        ScreenImage::filled(64, 48, 0x000100u * static_cast<std::uint32_t>(n + 7)).writePng(folder / "screenshots" / "b.png");
        sessions.insert(s);
        return s;
    }

    // The digest of what a file holds once decompressed.
    std::string contentDigest(const fs::path& file, bool compressed) {
        if (!compressed) return fileSHA256(file);
        const fs::path plain = scratch / Uuid::generate().toString();
        ArtifactGzipper::gunzipFile(file, plain);
        const auto digest = fileSHA256(plain);
        fs::remove(plain);
        return digest;
    }

    // The server holds the artifact: its download is offered and its object matches.
    bool serverHolds(const Uuid& sessionId, const TestSessionArtifact& artifact, const UploadQueueItem& row) {
        const auto answer = backend.get("/api/v1/test-sessions/" + sessionId.toString() + "/artifacts/" +
                                        artifact.id.toString() + "/download",
                                        member.accessToken);
        if (answer.status != 200) return false;
        const auto object = backend.dataFolder() / "data" / "objects" /
                            ObjectStore::storageKey(sessionId.toString(), artifact.id.toString());
        return fs::exists(object) && contentDigest(object, row.isCompressed) == row.sha256;
    }

    void checkInvariants(const std::string& when) {
        SCOPED_TRACE(when);
        backend.server().faults().clear();
        proxy.setMode(Proxy::Mode::pass, 1);
        const auto prepared = queue.prepared();
        for (const auto& [sessionId, items] : prepared) {
            const auto queued = queue.fetchForSession(sessionId);
            const auto stored = artifacts.fetchForSession(sessionId);
            bool allOnServer = true;
            for (const auto& item : items) {
                const auto row = queue.fetch(item.id);
                if (row) {
                    ASSERT_TRUE(fs::exists(row->sourceLocalPath)) << item.kindRaw << " queued without its file";
                    EXPECT_EQ(contentDigest(row->sourceLocalPath, row->isCompressed), row->sha256);
                    allOnServer = false;
                    continue;
                }
                const auto match = std::find_if(stored.begin(), stored.end(), [&](const TestSessionArtifact& a) {
                    return a.sha256 == item.sha256 && a.kindRaw == item.kindRaw && a.syncStatusRaw == "uploaded";
                });
                ASSERT_NE(match, stored.end()) << item.kindRaw << " left the queue but is recorded nowhere";
                EXPECT_TRUE(serverHolds(sessionId, *match, item)) << item.kindRaw << " is not on the server";
            }
            const auto state = states.fetch(sessionId);
            if (state && state->status() == ArtifactSyncStatus::uploaded) {
                EXPECT_TRUE(allOnServer) << "uploaded while artifacts are still queued";
                EXPECT_TRUE(queued.empty());
            }
        }
        for (const auto& [sessionId, items] : prepared)
            for (const auto& row : queue.fetchForSession(sessionId))
                EXPECT_TRUE(fs::exists(row.sourceLocalPath)) << "a queued row points at a missing file";
    }

    // Faults for one pass, drawn from the seeded generator.
    void injectFaults(std::mt19937& random) {
        auto& plan = backend.server().faults();
        plan.seed(random());
        const auto add = [&](const std::string& method, const std::string& path, int status, const std::string& body,
                             double probability) {
            Fault f;
            f.method = method;
            f.path = path;
            f.status = status;
            f.body = body;
            f.count = 2;
            f.probability = probability;
            plan.add(f);
        };
        switch (random() % 4) {
        case 0: add("POST", "api/v1/test-sessions*", 500, "", 0.4); break;
        case 1: add("POST", "api/v1/test-sessions*", 503, R"({"errorCode":"DB_UNAVAILABLE"})", 0.5); break;
        case 2: add("PUT", "objects/*", 503, "", 0.5); break;
        default: add("POST", "api/v1/test-sessions*", 429, "", 0.4); break;
        }
        switch (random() % 4) {
        case 0: proxy.setBodyReset(Proxy::Mode::resetInRequestBody, 200 + random() % 400, 1 + random() % 2); break;
        case 1: proxy.setBodyReset(Proxy::Mode::resetInResponseBody, 10 + random() % 60, 1 + random() % 2); break;
        case 2: proxy.setMode(Proxy::Mode::replyAfterTimeout, 1); break;
        default: proxy.setMode(Proxy::Mode::resetAfterCommit, 1); break;
        }
    }

    TempDir dir{"kelvora-upload-reliability"};
    TempDir scratch{"kelvora-upload-scratch"};
    BackendHarness backend;
    Proxy proxy{"127.0.0.1", backend.server().port()};
    BackendHarness::Member member = backend.seedMember();
    ManualClock& clock = backend.clock();

    HttpClient http;
    BackendAuthApiClient authClient{backend.server().url(), http, environment(), clock};
    InMemorySessionStore sessionStore;
    AuthenticatedRequestInterceptor interceptor{authClient, sessionStore, clock};
    ArtifactApiClient apiClient{ArtifactApiClient::Configuration{
        proxy.url(), interceptor, sessionStore, environment(), http, {}, clock, AppLogger("ArtifactApiClient"), 1s}};
    TeamApiClient teamClient{proxy.url(), http, interceptor, sessionStore, environment(), {},
                             AppLogger("TeamApiClient"), {}, clock, 2s};
    S3DirectUploader uploader{
        S3DirectUploader::Configuration{http, {5, 30, 120}, clock, AppLogger("S3DirectUploader"), 1s}};

    ModelStore store{dir / "default.store"};
    AppSignals signals;
    TestSessionRepository sessions{store, clock};
    TestCaseRepository cases{store};
    ScreenshotAnalysisRepository analyses{store};
    PersistentUploadQueueRepository storedQueue{store};
    RecordingQueue queue{storedQueue};
    PersistentSessionUploadStateRepository states{store, clock, signals};
    PersistentTestSessionArtifactRepository artifacts{store};
    UserDefaults defaults{dir / "defaults.json"};
    AppSettings settings{defaults};
    ScanSessionArtifactsUseCase scan{SessionFolderTrust{dir / "SessionLogs", {}}};
    SessionUploadLanes lanes;
    InlinePool pool;

    EnsureSessionRegisteredUseCase ensure{sessions, [this](const CreateTestSessionRequestDTO& record, std::stop_token stop) {
                                              teamClient.createTestSession(record, stop);
                                          }};
    UploadSessionArtifactsUseCase upload{UploadSessionArtifactsUseCase::Configuration{
        apiClient, UploadSessionArtifactsUseCase::putThrough(uploader), artifacts, queue, states,
        [this](const Uuid& id, std::stop_token stop) { ensure.execute(id, stop); },
        [this](const Uuid& id, std::stop_token stop) {
            try {
                teamClient.deleteTestSessionPermanently(id, stop);
            } catch (const std::exception&) {
            }
        },
        [] { return true; }, [](const std::string&) {}, 3, clock}};
    SessionUploadRunner runner{lanes, upload};
    EnqueueArtifactUploadsUseCase enqueue{EnqueueArtifactUploadsUseCase::Configuration{
        EnqueueArtifactUploadsUseCase::defaultMaxArtifactBytes, sessions, cases, analyses, queue, states, scan, upload,
        lanes, pool, [this] { return std::optional<std::string>(member.userId); }, settings, clock,
        dir / "staging"}};
    RetryFailedUploadsUseCase retry{queue, states, runner,
                                    [this](const Uuid& id, bool manual, std::vector<BrickTraceEntry> trace,
                                           const UploadDecision& decision) {
                                        enqueue.execute(id, manual, std::move(trace), decision);
                                    },
                                    clock};

    AppleAuthProvider apple{defaults};
    AuthCoordinator auth{AuthCoordinator::Services{apple, apple, authClient, sessionStore, settings, clock}};
    NetworkMonitorService network{std::make_unique<QuietPathSource>()};
    Scheduler scheduler{clock};
    ArtifactSyncCoordinator coordinator{auth, network, retry, signals, scheduler, pool};
};

TEST_F(ArtifactUploadReliabilityTest, NothingIsLostOrWronglyMarkedUnderFaults) {
    std::mt19937 random(20261217);
    std::vector<Uuid> ids;
    for (int n = 0; n < 3; ++n) ids.push_back(addSession(n).id);

    // Enqueueing prepares the artifacts and starts their first upload, already under faults.
    for (const auto& id : ids) {
        injectFaults(random);
        enqueue.execute(id, true, {}, UploadDecision::automatic());
    }
    const auto prepared = queue.prepared();
    ASSERT_EQ(prepared.size(), ids.size());
    for (const auto& [id, items] : prepared)
        EXPECT_EQ(items.size(), 5u) << "log, logcat, two screenshots and the metadata";
    checkInvariants("after the enqueue");

    coordinator.start();
    for (int pass = 1; pass <= 8; ++pass) {
        injectFaults(random);
        if (pass == 1) {
            clock.advance(ArtifactSyncCoordinator::startupDelay);
        } else if (pass % 2 == 0) {
            clock.advance(121s); // every back-off has expired
            signals.backendDidRecover();
        } else {
            clock.advance(121s);
            signals.teamSyncDidComplete(1);
            clock.advance(ArtifactSyncCoordinator::outboxDeliveryDebounceDelay);
        }
        checkInvariants("after pass " + std::to_string(pass));
    }

    // Without faults, a manual retry of each session (which also resets exhausted rows)
    // delivers everything. A loaded machine may still let a short client time-out expire
    // once, which only defers: a second manual retry then finishes the work.
    backend.server().faults().clear();
    proxy.setMode(Proxy::Mode::pass, 1);
    for (int round = 0; round < 2; ++round)
        for (const auto& id : ids)
            if (!states.fetch(id) || states.fetch(id)->status() != ArtifactSyncStatus::uploaded) retry.retrySession(id);
    checkInvariants("after the fault-free pass");
    for (const auto& id : ids) {
        const auto state = states.fetch(id);
        ASSERT_TRUE(state);
        EXPECT_EQ(state->status(), ArtifactSyncStatus::uploaded) << state->reason.value_or("");
        EXPECT_TRUE(queue.fetchForSession(id).empty());
        EXPECT_EQ(artifacts.fetchForSession(id).size(), 5u);
    }
}

} // namespace
} // namespace kelvora::backend::testing
