// A passing run followed to the cloud: signed in to the local backend through its development
// identity provider, the login case runs on the simulated emulator and its completion plans the
// upload; the session ends `uploaded`, the backend holding its log and metadata with their digests.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "BackendHarness.h"
#include "ObjectStore.h"
#include "SessionRunTest.h"
#include "artifacts/api/ArtifactApiClient.h"
#include "artifacts/enqueue/EnqueueArtifactUploadsUseCase.h"
#include "artifacts/enqueue/ScanSessionArtifactsUseCase.h"
#include "artifacts/enqueue/SessionUploadLanes.h"
#include "artifacts/transfer/ArtifactGzipper.h"
#include "artifacts/transfer/S3DirectUploader.h"
#include "artifacts/upload/EnsureSessionRegisteredUseCase.h"
#include "artifacts/upload/UploadSessionArtifactsUseCase.h"
#include "auth/AppleAuthProvider.h"
#include "auth/AuthApiClient.h"
#include "auth/AuthCoordinator.h"
#include "auth/AuthenticatedRequestInterceptor.h"
#include "auth/GoogleAuthProvider.h"
#include "auth/SessionStore.h"
#include "config/AppEnvironment.h"
#include "config/AppSignals.h"
#include "control/SessionControlRegistry.h"
#include "persistence/PersistentSessionUploadStateRepository.h"
#include "persistence/PersistentTestSessionArtifactRepository.h"
#include "persistence/PersistentUploadQueueRepository.h"
#include "persistence/ScreenshotAnalysisRepository.h"
#include "persistence/TestCaseRepository.h"
#include "persistence/TestSessionRepository.h"
#include "platform/http/HttpClient.h"
#include "sessions/SessionHandlerCoordinator.h"
#include "sessions/SessionUploadPlanner.h"
#include "support/BackgroundTasks.h"
#include "support/ProcessInfo.h"
#include "team/TeamApiClient.h"
#include "testing/Eventually.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;
using backend::testing::BackendHarness;
using testing::SessionRunBed;
using testing::dump;

// Signs in against a local backend and runs the login case with a hand-wired upload pipeline
// behind the run bed. The fixture holds what sign-in and the backend checks need; the pipeline
// itself is built inside the test, because it works on the repositories of a bed that exists only
// after `make`.
class RunToUploadE2ETest : public testing::SessionRunTest {
protected:
    // Static, since the default initializer of `authClient` calls it while the fixture is still
    // being constructed.
    static AppEnvironment clientEnvironment() {
        AppEnvironment e;
        e.channel = "stable";
        return e;
    }

    // Points both OAuth endpoints at the backend's own development routes, so the code exchange
    // stays on the local server. The last callback only counts requests to open a browser. It
    // captures `this`, so the provider must not outlive the fixture.
    GoogleAuthProvider google() {
        AppEnvironment environment;
        environment.googleClientID = "kelvora-local.apps.googleusercontent.com";
        environment.googleAuthorizationEndpoint = backend.server().url() + "/dev/oauth/authorize";
        environment.googleTokenEndpoint = backend.server().url() + "/dev/oauth/token";
        return GoogleAuthProvider(GoogleAuthProvider::makeOptions(environment, AppMode::local, ProcessInfo{},
                                                                  BundleInfo(), http, Clock::system(),
                                                                  [this](const std::string&) { ++browserOpened; }));
    }

    // The digest of what a stored object holds once decompressed.
    std::string objectDigest(const Uuid& sessionId, const Uuid& artifactId, bool compressed) const {
        // Must match the folder layout in which the backend keeps its objects: the key is derived
        // from the session id and the artifact id together.
        const auto object =
            backend.dataFolder() / "data" / "objects" / backend::ObjectStore::storageKey(sessionId.toString(), artifactId.toString());
        // No SHA-256 text equals "missing", so an absent object fails the caller's comparison with
        // a readable value instead of an exception.
        if (!fs::exists(object)) return "missing";
        if (!compressed) return fileSHA256(object);
        // Named after the artifact, so the log and the metadata unpack into separate files of the
        // one scratch folder.
        const fs::path plain = scratch / artifactId.toString();
        ArtifactGzipper::gunzipFile(object, plain);
        return fileSHA256(plain);
    }

    // Declared first on purpose: `authClient` reads the server's URL during construction, and
    // members are destroyed in reverse order, so the backend outlasts the clients that talk to it.
    BackendHarness backend;
    TempDir scratch{"kelvora-run-upload"};
    HttpClient http;
    int browserOpened = 0;
    InMemorySessionStore sessionStore;
    // Must stay above `authSettings` and `apple`, whose initializers take it.
    UserDefaults authDefaults;
    AppSettings authSettings{authDefaults};
    AppleAuthProvider apple{authDefaults};
    BackendAuthApiClient authClient{backend.server().url(), http, clientEnvironment(), Clock::system()};
    AuthenticatedRequestInterceptor interceptor{authClient, sessionStore, Clock::system()};
    // Guards `hook`, and is held for the whole call through it. Clearing the hook under this lock
    // therefore also waits for a completion that is already being handled.
    std::mutex hookMutex;
    // Filled in later to break a circular need: the bed wants its completion callback when it is
    // made, while the planner that should receive the call needs the bed's repositories. While it
    // is empty, completions are dropped.
    std::function<void(const Uuid&, const std::vector<BrickTraceEntry>&)> hook;
};

TEST_F(RunToUploadE2ETest, APassingRunEndsUploadedWithItsLogAndMetadataOnTheBackend) {
    testing::LogCapture log;
    // Evaluated only when the upload assertion fails, to show how far the pipeline got, one
    // category after another.
    const auto pipelineLog = [&] {
        std::string out;
        for (const char* category : {"SessionUploadPlanner", "EnqueueArtifactUploads", "ScanSessionArtifacts",
                                     "UploadSessionArtifacts", "EnsureSessionRegistered", "TeamApiClient",
                                     "ArtifactApiClient"})
            for (const auto& line : log.category(category)) out += std::string(category) + ": " + line + "\n";
        return out;
    };
    auto provider = google();
    AuthCoordinator auth(AuthCoordinator::Services{provider, apple, authClient, sessionStore, authSettings,
                                                   Clock::system(), {}, {}, "E2E box"});
    auth.signIn(AuthProviderKind::google);
    const auto signedIn = auth.state();
    // Has to be an ASSERT: the lines below dereference `signedIn.session` for the user id and the
    // access token.
    ASSERT_EQ(signedIn.kind, AuthState::Kind::authenticated) << (signedIn.failure ? signedIn.failure->what() : "");
    EXPECT_EQ(browserOpened, 0);
    const std::string userId = signedIn.session->user.id;

    // The bed gets this fixed forwarder once; what it forwards to can be set and cleared while the
    // bed lives on.
    auto& bed = make({.onSessionCompleted = [this](const Uuid& id, const std::vector<BrickTraceEntry>& trace) {
        std::lock_guard lock(hookMutex);
        if (hook) hook(id, trace);
    }});

    // The upload pipeline over the bed's store, as the application composes it.
    AppSignals signals;
    ArtifactApiClient apiClient{ArtifactApiClient::Configuration{backend.server().url(), interceptor, sessionStore,
                                                                 clientEnvironment(), http, {}, Clock::system()}};
    TeamApiClient teamClient{backend.server().url(), http, interceptor, sessionStore, clientEnvironment(), {},
                             AppLogger("TeamApiClient"), {}, Clock::system()};
    S3DirectUploader uploader{S3DirectUploader::Configuration{http, {5, 30, 120}, Clock::system()}};
    PersistentUploadQueueRepository queue{bed.store};
    PersistentSessionUploadStateRepository states{bed.store, Clock::system(), signals};
    PersistentTestSessionArtifactRepository artifacts{bed.store};
    ScanSessionArtifactsUseCase scan;
    SessionUploadLanes lanes;
    // Held by pointer so that it can be destroyed at a chosen moment, ahead of the repositories
    // and use cases its tasks work with.
    auto pool = std::make_unique<ThreadBackgroundTasks>();
    // Creates the session's record on the backend through the team API. `upload` calls it by way
    // of its own callback.
    EnsureSessionRegisteredUseCase ensure{*bed.sessions, [&](const CreateTestSessionRequestDTO& record, std::stop_token stop) {
                                              teamClient.createTestSession(record, stop);
                                          }};
    UploadSessionArtifactsUseCase upload{UploadSessionArtifactsUseCase::Configuration{
        apiClient, UploadSessionArtifactsUseCase::putThrough(uploader), artifacts, queue, states,
        [&](const Uuid& id, std::stop_token stop) { ensure.execute(id, stop); }, [](const Uuid&, std::stop_token) {},
        [] { return true; }, [](const std::string&) {}, 3, Clock::system()}};
    EnqueueArtifactUploadsUseCase enqueue{EnqueueArtifactUploadsUseCase::Configuration{
        EnqueueArtifactUploadsUseCase::defaultMaxArtifactBytes, *bed.sessions, *bed.testCases, *bed.analyses, queue,
        states, scan, upload, lanes, *pool, [userId] { return std::optional<std::string>(userId); }, bed.settings,
        Clock::system(), scratch / "staging"}};
    // Control passes from here to `enqueue` and on to `upload`. The trace is moved along, so the
    // planner gives up its copy once it plans the upload.
    SessionUploadPlanner planner{SessionUploadPlanner::Dependencies{
        *bed.sessions, *bed.bridges, {},
        [&](const Uuid& id, bool manual, std::vector<BrickTraceEntry> trace, const UploadDecision& decision) {
            enqueue.execute(id, manual, std::move(trace), decision);
        }}};
    {
        // The bed already exists and could call the forwarder from another thread, so even this
        // first assignment takes the lock.
        std::lock_guard lock(hookMutex);
        hook = [&](const Uuid& id, const std::vector<BrickTraceEntry>& trace) { planner.handleSessionCompleted(id, trace); };
    }
    // The second of the planner's two inputs. The completion brings the trace; this one reports
    // that the device is no longer under the run's control.
    bed.bridges->setOnControlEnded([&](const Uuid& id) { planner.handleSessionControlEnded(id); });
    // Before the pipeline goes: no more calls into it, and the uploads in flight are joined.
    struct Unwire {
        // Declared after everything it detaches, so its destructor runs first, also when an ASSERT
        // leaves the test early.
        std::function<void()> undo;
        ~Unwire() { undo(); }
    } unwire{[&] {
        {
            // The inner scope releases the lock before the pool is joined, so a completion
            // arriving meanwhile finds an empty hook instead of blocking.
            std::lock_guard lock(hookMutex);
            hook = nullptr;
        }
        bed.bridges->setOnControlEnded(nullptr);
        // Comes last: with both callbacks cleared, the planner can no longer hand new work to a
        // pool that is going away.
        pool.reset();
    }};

    // Only a published case's runs go to the cloud.
    auto testCase = bed.addTestCase("Login", SessionRunBed::loginScript());
    testCase.statusRaw = std::string(toRaw(TestEntityStatus::ready));
    // `addTestCase` has already inserted the case with its initial status, so the change made to
    // the local copy must be saved before the run reads the store.
    bed.testCases->save(testCase);
    const auto session = bed.newSession(testCase);
    bed.coordinator->startSession(session);
    ASSERT_TRUE(bed.waitUntilEnded(session.id));
    const auto stored = *bed.stored(session.id);
    ASSERT_EQ(stored.status(), TestSessionStatus::completed) << dump(SessionRunBed::lines(stored));
    ASSERT_EQ(stored.scriptSucceeded, true) << dump(SessionRunBed::lines(stored));
    // The emulator stays with the finished run (kept running for the tester); the upload that
    // the completion planned with the run's trace starts once the run's control ends.
    EXPECT_EQ(planner.pendingBrickTraces().count(session.id), 1u);
    // Fires the control-ended callback set above, which lets the planner release the pending
    // upload. Without this call the wait below would run out.
    bed.bridges->unregister(session.id);

    const bool uploaded = testing::eventually(
        [&] {
            const auto state = states.fetch(session.id);
            return state && state->status() == ArtifactSyncStatus::uploaded;
        },
        std::chrono::seconds(60));
    // Fetched again because the state inside the polling lambda is gone; on failure its status and
    // reason explain where the upload stopped.
    const auto state = states.fetch(session.id);
    ASSERT_TRUE(uploaded) << (state ? state->statusRaw + " " + state->reason.value_or("") : "no upload state") << "\n"
                          << pipelineLog() << " completed=" << bed.completed.size()
                          << " pending=" << planner.pendingBrickTraces().size()
                          << " bridge=" << (bed.bridges->bridge(session.id) != nullptr);
    // An uploaded session must leave no queue entry behind, or there would still be work recorded
    // for it.
    EXPECT_TRUE(queue.fetchForSession(session.id).empty());

    std::map<std::string, int> kinds;
    for (const auto& artifact : artifacts.fetchForSession(session.id)) {
        // Counted before the filter below, so artifacts of other kinds must be uploaded too, but
        // only the log and the metadata are compared with the backend's objects.
        ++kinds[artifact.kindRaw];
        EXPECT_EQ(artifact.syncStatusRaw, "uploaded") << artifact.kindRaw;
        if (artifact.kindRaw != "LOG" && artifact.kindRaw != "METADATA") continue;
        SCOPED_TRACE(artifact.kindRaw);
        const auto answer = backend.get("/api/v1/test-sessions/" + session.id.toString() + "/artifacts/" +
                                            artifact.id.toString() + "/download",
                                        signedIn.session->accessToken);
        EXPECT_EQ(answer.status, 200) << answer.body;
        // Whether the object is gzipped is read from the download answer. A failed request counts
        // as uncompressed, so the digest check still runs and reports its own mismatch.
        const bool compressed = answer.status == 200 && answer.body.find("\"isCompressed\":true") != std::string::npos;
        // The artifact row records the digest of the uncompressed content, which is why the object
        // is unpacked before hashing.
        EXPECT_EQ(objectDigest(session.id, artifact.id, compressed), artifact.sha256);
    }
    // `operator[]` yields 0 for a kind that never appeared, so a missing log and a duplicated one
    // both fail here.
    EXPECT_EQ(kinds["LOG"], 1) << "log";
    EXPECT_EQ(kinds["METADATA"], 1) << "metadata";
}

} // namespace
} // namespace kelvora
