/*
 * Drives the coordinator that decides when failed uploads are tried again, and records each retry
 * it asks for. Time comes from a manual clock, network changes from a captured handler and
 * sign-ins from fake services, so a test triggers one cause and reads the retrier's counts
 * directly afterwards. One test uses real threads instead, and holds retries at a gate to show
 * that they overlap. The coordinator is built inside each test, after any sign-in that must
 * precede it.
 */
#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

#include "artifacts/upload/ArtifactRetrying.h"
#include "artifacts/upload/ArtifactSyncCoordinator.h"
#include "auth/AuthCoordinator.h"
#include "auth/SessionStore.h"
#include "backend/NetworkMonitorService.h"
#include "config/AppSettings.h"
#include "config/AppSignals.h"
#include "platform/keychain/KeychainStore.h"
#include "support/BackgroundTasks.h"
#include "support/Scheduler.h"
#include "support/UserDefaults.h"
#include "testing/AuthFakes.h"
#include "testing/SessionEndFakes.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;

// Records when each operation was asked for; a due-items pass may be held at a gate.
class RecordingRetrier final : public ArtifactRetrying {
public:
    explicit RecordingRetrier(const Clock& clock) : clock_(clock) {}
    void retrySession(const Uuid&, std::stop_token) override {}
    void retryLockedSessions(std::stop_token) override {
        std::lock_guard lock(mutex);
        ++locked;
    }
    // The time is recorded before the gate, so a held pass already counts in dueTimes(). Waiting
    // releases the mutex, which lets a second pass enter and raise running to 2. With hold false
    // the wait returns at once, so the single-threaded tests never block here.
    void retryDueItems(std::stop_token) override {
        std::unique_lock lock(mutex);
        due.push_back(clock_.now());
        ++running;
        changed.notify_all();
        changed.wait(lock, [this] { return !hold; });
        --running;
    }
    // Takes the mutex itself, as dueTimes() does, so neither may be called while the test holds
    // it.
    int lockedCount() {
        std::lock_guard lock(mutex);
        return locked;
    }
    std::vector<TimePoint> dueTimes() {
        std::lock_guard lock(mutex);
        return due;
    }

    // Public because a test sets hold and reads running under this lock. One condition serves both
    // directions, the pass announcing its arrival and the test opening the gate, hence notify_all
    // on each side.
    std::mutex mutex;
    std::condition_variable changed;
    bool hold = false;
    int running = 0;

private:
    const Clock& clock_;
    int locked = 0;
    std::vector<TimePoint> due;
};

// Path reports on the test's thread.
class FakePathSource final : public NetworkPathSource {
public:
    explicit FakePathSource(Handler* handler) : handler_(handler) {}
    // Hands the service's handler out to the fixture, which can then report a path change whenever
    // it likes. The slot must outlive this object.
    void start(Handler handler) override { *handler_ = std::move(handler); }
    void cancel() override {}

private:
    Handler* handler_;
};

class ArtifactSyncCoordinatorTest : public ::testing::Test {
public:
    // Starting the monitor fills pathHandler, which path() calls; without this the handler would
    // be empty.
    ArtifactSyncCoordinatorTest() { network.start(); }

    std::unique_ptr<ArtifactSyncCoordinator> make(BackgroundTasks& pool) {
        return std::make_unique<ArtifactSyncCoordinator>(*auth, network, retrier, signals, scheduler, pool);
    }
    std::unique_ptr<ArtifactSyncCoordinator> make() { return make(inlineTasks); }
    // Restores a saved session instead of signing in, and waits for the refresh so that the state
    // is settled before a coordinator is built.
    void signInAtStartUp() {
        store.save(testing::testSession("u1", "a", clock.now()));
        auth->bootstrap();
        auth->waitForStartupRefresh();
        ASSERT_EQ(auth->state().kind, AuthState::Kind::authenticated);
    }
    void path(bool satisfied) { pathHandler(NetworkPath{satisfied}); }

    // Declared first because the scheduler, auth services and retrier are built with it, and
    // members are destroyed in reverse order.
    ManualClock clock;
    Scheduler scheduler{clock};
    AppSignals signals;
    UserDefaults defaults;
    AppSettings settings{defaults};
    testing::FakeAuthProvider google{AuthProviderKind::google};
    AppleAuthProvider apple{defaults};
    testing::FakeAuthApiClient api{clock};
    InMemoryKeychainStore keychain;
    KeychainSessionStore store{keychain, "com.kelvora.auth.local", "backendSession"};
    std::unique_ptr<AuthCoordinator> auth =
        std::make_unique<AuthCoordinator>(AuthCoordinator::Services{google, apple, api, store, settings, clock});
    NetworkPathSource::Handler pathHandler;
    NetworkMonitorService network{std::make_unique<FakePathSource>(&pathHandler)};
    RecordingRetrier retrier{clock};
    testing::InlineTasks inlineTasks;
};

TEST_F(ArtifactSyncCoordinatorTest, StartArmsOnceAndRetriesDueItemsFiveSecondsLater) {
    auto coordinator = make();
    coordinator->start();
    coordinator->start();
    // The second start() must not subscribe again. Below, a single retry within the following
    // minute shows that it armed no second timer either.
    EXPECT_EQ(signals.backendDidRecover.size(), 1u);
    EXPECT_EQ(signals.teamSyncDidComplete.size(), 1u);
    const auto started = clock.now();
    clock.advance(4999ms);
    EXPECT_TRUE(retrier.dueTimes().empty());
    clock.advance(1ms);
    EXPECT_EQ(retrier.dueTimes(), std::vector<TimePoint>{started + 5s});
    clock.advance(1min);
    EXPECT_EQ(retrier.dueTimes().size(), 1u);
}

TEST_F(ArtifactSyncCoordinatorTest, SignInAfterATimeSignedOutRetriesLockedSessions) {
    signInAtStartUp();
    auto coordinator = make();
    coordinator->start();
    EXPECT_EQ(retrier.lockedCount(), 0) << "signed in already when built";
    // Signing out leaves the count alone; each later sign-in adds one. The session present at
    // construction is the baseline and causes no retry.
    auth->signOut();
    EXPECT_EQ(retrier.lockedCount(), 0);
    auth->signIn(AuthProviderKind::google);
    ASSERT_EQ(auth->state().kind, AuthState::Kind::authenticated);
    EXPECT_EQ(retrier.lockedCount(), 1);
    auth->signOut();
    auth->signIn(AuthProviderKind::google);
    EXPECT_EQ(retrier.lockedCount(), 2);
}

TEST_F(ArtifactSyncCoordinatorTest, ConnectivityComingBackRetriesDueItems) {
    auto coordinator = make();
    coordinator->start();
    // The clock stands still in this test, so the start-up retry cannot fire and each recorded
    // pass comes from a path change. Only the step from unsatisfied to satisfied counts, not a
    // repeated report.
    path(true); // as at the baseline
    EXPECT_TRUE(retrier.dueTimes().empty());
    path(false);
    EXPECT_TRUE(retrier.dueTimes().empty());
    path(true);
    EXPECT_EQ(retrier.dueTimes().size(), 1u);
    path(true);
    EXPECT_EQ(retrier.dueTimes().size(), 1u);
}

TEST_F(ArtifactSyncCoordinatorTest, TeamSyncWithChangesRetriesTwoSecondsAfterTheLastNotice) {
    auto coordinator = make();
    coordinator->start();
    clock.advance(5s); // past the start-up retry
    ASSERT_EQ(retrier.dueTimes().size(), 1u);
    // Counts of zero or below mean no changes and must not arm the timer.
    for (int nothing : {0, -1}) signals.teamSyncDidComplete(nothing);
    clock.advance(10s);
    EXPECT_EQ(retrier.dueTimes().size(), 1u) << "no changes, no retry";

    // Each notice restarts the two-second wait. Counted from the start, notices arrive at 15, 16
    // and 17 seconds, so the retry is due at 19 and not at 17 or 18.
    signals.teamSyncDidComplete(4);
    clock.advance(1s);
    signals.teamSyncDidComplete(2);
    clock.advance(1s);
    signals.teamSyncDidComplete(7);
    const auto last = clock.now();
    clock.advance(1999ms);
    EXPECT_EQ(retrier.dueTimes().size(), 1u);
    clock.advance(1ms);
    // The first entry is the start-up retry: the last notice came 17 seconds after the start, and
    // 17 less 12 gives 5.
    EXPECT_EQ(retrier.dueTimes(), (std::vector<TimePoint>{last - 12s, last + 2s}));
    clock.advance(1min);
    EXPECT_EQ(retrier.dueTimes().size(), 2u);
}

TEST_F(ArtifactSyncCoordinatorTest, RecoveryRetriesEvenWhileARetryRuns) {
    ThreadBackgroundTasks pool;
    auto coordinator = make(pool);
    coordinator->start();
    {
        std::lock_guard lock(retrier.mutex);
        // The gate is closed before the signals are sent, so neither pass can finish before both
        // have arrived.
        retrier.hold = true;
    }
    signals.backendDidRecover();
    signals.backendDidRecover();
    {
        std::unique_lock lock(retrier.mutex);
        // Reached only if both passes are inside at once; were the second dropped or queued behind
        // the first, this wait would not end.
        retrier.changed.wait(lock, [&] { return retrier.running == 2; });
        retrier.hold = false;
        retrier.changed.notify_all();
    }
    EXPECT_EQ(retrier.dueTimes().size(), 2u);
}

TEST_F(ArtifactSyncCoordinatorTest, DestructionCancelsWhatIsPendingAndStopsListening) {
    auto coordinator = make();
    coordinator->start();
    // Adds a delayed retry to the start-up one, so that two are outstanding when the coordinator
    // is destroyed.
    signals.teamSyncDidComplete(3);
    coordinator.reset();
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    clock.advance(1min);
    signals.backendDidRecover();
    // The monitor outlives the coordinator and its handler still works, so these calls show that
    // the coordinator no longer listens to it.
    path(false);
    path(true);
    EXPECT_TRUE(retrier.dueTimes().empty());
    EXPECT_EQ(signals.backendDidRecover.size(), 0u);
}

} // namespace
} // namespace kelvora
