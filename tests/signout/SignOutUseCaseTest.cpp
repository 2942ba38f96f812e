/*
 * Runs the sign-out use case against a real session repository in a temporary folder, with
 * scripted doubles for the wipe, the file cleaning and the sync stop. The progress callback and
 * the doubles feed one event list, which is how the tests check order across objects. Time comes
 * from a manual clock, so timestamps, durations and the wait for hanging runs are exact and cost
 * no real time. The failure tests then check which steps still happen when the wipe or the
 * clearing of the session fails.
 */
#include <gtest/gtest.h>

#include "auth/AuthFailure.h"
#include "auth/SessionStore.h"
#include "auth/SignOutMarker.h"
#include "control/SessionControlBridge.h"
#include "control/SessionControlRegistry.h"
#include "persistence/ModelStore.h"
#include "persistence/PersistentTestSessionArtifactRepository.h"
#include "persistence/TestCaseRepository.h"
#include "persistence/TestSessionRepository.h"
#include "platform/keychain/KeychainStore.h"
#include "sessions/PurgeUnpublishedSessionsUseCase.h"
#include "signout/SignOutTestSupport.h"
#include "signout/SignOutUseCase.h"
#include "support/DateTime.h"
#include "support/FileUtil.h"
#include "support/UserDefaults.h"
#include "testing/AuthFakes.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

using Step = SignOutCleanupStep;

class SignOutUseCaseTest : public ::testing::Test {
protected:
    // A fixed start time lets the audit lines be compared as whole strings.
    SignOutUseCaseTest() { clock.set(*parseIso8601("2025-03-14T09:26:53.589Z")); }

    // The minute offset gives sessions distinct times, which fixes which one counts as newer when
    // the order of termination is checked.
    Uuid storedSession(TestSessionStatus status, int minute, bool hidden = false) {
        TestSession s(Uuid::generate(), Platform::android, "Shop", "Shop.apk", Uuid::generate(), Uuid::generate(),
                      status, clock.now() + std::chrono::minutes(minute));
        s.isHidden = hidden;
        sessions.insert(s);
        return s.id;
    }
    // The use case is handed the fixture's own members, so a test can inspect them after the run.
    // Without a purger the purge step is left out.
    SignOutUseCase useCase(const PurgeUnpublishedSessionsUseCase* purger = nullptr) {
        return SignOutUseCase({sessions, terminator, wipe, cleaner, sessionStore, syncStopper, purger, &marker, &clock});
    }
    // Notes a step twice: in the returned list, and in the shared events, where its place among
    // the collaborators' calls can be seen. If execute() throws, the returned list is lost and
    // only the shared events remain.
    std::vector<Step> run(SignOutUseCase& u) {
        std::vector<Step> steps;
        u.execute([&](Step step) {
            steps.push_back(step);
            events.add("step " + std::to_string(static_cast<int>(step)));
        });
        return steps;
    }

    // Declaration order matters from here on. The store's file lies in this folder, and the later
    // members refer to earlier ones; destruction in reverse order lets go of the store before the
    // folder object.
    TempDir dir{"kelvora-signout"};
    ModelStore store{ModelStore::storeFile("local", dir.path())};
    TestSessionRepository sessions{store};
    ManualClock clock;
    testing::SignOutEvents events;
    SignOutSessionTerminator realTerminator{sessions};
    // Wraps the real terminator, so the calls are recorded and the stored sessions still change
    // their status.
    testing::RecordingTerminator terminator{events, &realTerminator};
    testing::ScriptedWipe wipe{events};
    testing::ScriptedCleaner cleaner{events};
    testing::RecordingSyncStopper syncStopper{events};
    InMemoryKeychainStore keychain;
    KeychainSessionStore sessionStore{keychain, "com.kelvora.auth.local", "backendSession"};
    UserDefaults defaults;
    SignOutMarker marker{defaults};
};

TEST_F(SignOutUseCaseTest, RunsEveryStepInOrderAndWritesTheAuditTrail) {
    sessionStore.save(testing::testSession("u1", "a", clock.now()));
    const auto older = storedSession(TestSessionStatus::running, 1);
    // Hidden, yet expected to be terminated like the visible one.
    const auto newer = storedSession(TestSessionStatus::running, 2, true);
    storedSession(TestSessionStatus::completed, 3);
    // Nothing else moves the clock in this test, so the whole sign-out lasts 4523 ms: 09:26:53.589
    // plus 4.523 s gives the 09:26:58.112 of the closing audit line.
    syncStopper.onStop = [&] { clock.advance(std::chrono::milliseconds(4523)); };

    testing::LogCapture log;
    auto u = useCase();
    const auto steps = run(u);

    EXPECT_EQ(steps, (std::vector<Step>{Step::stoppingRuns, Step::database, Step::files, Step::cache}));
    // The newer session is terminated before the older one, and the completed one is not touched.
    // The numbers are the enum values of the steps, from stoppingRuns as 0 to cache as 3.
    EXPECT_EQ(events.all(), (std::vector<std::string>{"step 0", "stop sync", "stop live runs",
                                                      "terminate " + newer.toString(), "terminate " + older.toString(),
                                                      "step 1", "wipe", "step 2", "user files", "step 3", "cache"}));
    EXPECT_EQ(sessions.fetch(newer)->status(), TestSessionStatus::completed);
    EXPECT_EQ(sessions.fetch(older)->status(), TestSessionStatus::completed);
    EXPECT_EQ(sessionStore.load(), std::nullopt);
    EXPECT_FALSE(marker.isSet());
    // The totals add up both cleaner results: 2 + 1 files make 3, and 30 + 1000 bytes make 1030,
    // shown as 1 KB. The wipe's counts appear in the order of its result.
    EXPECT_EQ(log.messages("INFO", "SignOutAudit"),
              (std::vector<std::string>{"🔓 Sign-out started at 2025-03-14T09:26:53.589Z",
                                        "🔓 Sign-out complete at 2025-03-14T09:26:58.112Z — deleted 3 files, freed 1 KB, "
                                        "wiped DB [TestSession×12, TestCase×30] in 4523 ms"}));
    EXPECT_EQ(log.messages("INFO", "SignOutUseCase"),
              (std::vector<std::string>{"execute() — sync poll stopped, modelContext is now exclusive",
                                        "execute() — terminating 2 running session(s)", "execute() — database wiped",
                                        "execute() — auth session cleared, sign-out complete"}));
    EXPECT_EQ(log.messages("INFO", "SignOutSessionTerminator"),
              (std::vector<std::string>{"Session " + newer.toString() + " marked as completed",
                                        "Session " + older.toString() + " marked as completed"}));
}

TEST_F(SignOutUseCaseTest, PurgesAfterSyncStopsAndBeforeRunsStop) {
    storedSession(TestSessionStatus::completed, 1);
    TestCaseRepository testCases{store};
    PersistentTestSessionArtifactRepository artifacts{store};
    int calls = 0;
    // The callback that receives a session id stands for the deletion, so counting its calls shows
    // that the one stored session was purged.
    PurgeUnpublishedSessionsUseCase purger({sessions, testCases, artifacts, [] { return std::optional<Uuid>(); },
                                            [&](const Uuid&) {
                                                ++calls;
                                                events.add("purge");
                                            },
                                            [] { return true; }});
    testing::LogCapture log;
    auto u = useCase(&purger);
    run(u);
    EXPECT_EQ(calls, 1);
    const auto all = events.all();
    // Index 0 is "step 0", so the slice from 1 up to 4 holds the three events whose order matters
    // here.
    EXPECT_EQ(std::vector<std::string>(all.begin() + 1, all.begin() + 4),
              (std::vector<std::string>{"stop sync", "purge", "stop live runs"}));
    EXPECT_TRUE(log.contains("INFO", "SignOutAudit", "🔓 purge unpublished: candidates=1 deleted=1 failed=0"));
    EXPECT_TRUE(log.contains("INFO", "SignOutUseCase", "execute() — no running sessions to terminate"));

    // A new capture keeps the purge line of the first run out of the check on the second, which
    // has no purger.
    testing::LogCapture without;
    auto plain = useCase();
    run(plain);
    EXPECT_FALSE(without.mentions("SignOutAudit", "purge unpublished"));
}

TEST_F(SignOutUseCaseTest, AFailingWipeStillEmptiesTheFoldersAndClearsTheSession) {
    sessionStore.save(testing::testSession("u1", "a", clock.now()));
    wipe.fails = true;
    testing::LogCapture log;
    auto u = useCase();
    run(u);
    EXPECT_EQ(sessionStore.load(), std::nullopt);
    EXPECT_TRUE(log.contains("ERROR", "SignOutUseCase", "execute() — database wipe failed: disk I/O error"));
    const auto audit = log.messages("INFO", "SignOutAudit");
    // Stops the test here if a line is absent, as audit[1] below would otherwise read past the
    // end.
    ASSERT_EQ(audit.size(), 2u);
    // The cleaner's 3 files and 1030 bytes are still counted, while the wipe that threw
    // contributes an empty list. The clock never moves in this test, hence 0 ms.
    EXPECT_NE(audit[1].find("— deleted 3 files, freed 1 KB, wiped DB [] in 0 ms"), std::string::npos) << audit[1];
}

TEST_F(SignOutUseCaseTest, AFailingSessionClearIsThrownLastAndLeavesTheMarker) {
    sessionStore.save(testing::testSession("u1", "a", clock.now()));
    // Set only after the save above, which has to succeed so that there is a session to clear.
    keychain.setFailure(KeychainError(-25244, "The keychain is locked"));
    auto u = useCase();
    EXPECT_THROW(run(u), AuthFailure);
    // With "cache" as the last event, the error came out only after the cleaning had been done.
    EXPECT_EQ(events.all().back(), "cache");
    // The marker stays set because the session was not cleared; a complete sign-out leaves it
    // unset.
    EXPECT_TRUE(marker.isSet());
}

// Live runs stop before anything is wiped: a run that obeys the stop ends in the wait, one
// that hangs is waited for 20 s at most; the captures end after both.
TEST_F(SignOutUseCaseTest, LiveRunsAreStoppedBeforeTheWipe) {
    SessionControlRegistry registry;
    auto obeying = std::make_shared<SessionControlBridge>(clock);
    auto hanging = std::make_shared<SessionControlBridge>(clock);
    obeying->isExecuting.set(true);
    hanging->isExecuting.set(true);
    auto stopped = obeying->stopRequested.changed.connect([&](const bool& on) {
        // Reacts only when the stop is switched on; a change back to false must not count as
        // another stop.
        if (!on) return;
        events.add("run stopped");
        // Clearing this flag is what ends the wait for this run. The hanging bridge has no such
        // handler, so its flag stays true until the limit is reached.
        obeying->isExecuting.set(false);
    });
    registry.registerBridge(Uuid::generate(), obeying);
    registry.registerBridge(Uuid::generate(), hanging);
    SignOutSessionTerminator live(sessions, {[&] { events.add("stop all (suite driver)"); }, &registry,
                                             [&] { events.add("captures ended"); }, &clock});
    testing::RecordingTerminator recording(events, &live);
    // Built by hand instead of through useCase(), because the terminator here must be the one that
    // knows the registry.
    SignOutUseCase u({sessions, recording, wipe, cleaner, sessionStore, syncStopper, nullptr, &marker, &clock});

    testing::LogCapture log;
    const auto before = clock.steadyNow();
    run(u);
    // Measured on the manual clock. Exactly 20 s also shows that two runs share one limit instead
    // of getting 20 s each.
    EXPECT_EQ(clock.elapsedSince(before), std::chrono::seconds(20));
    const auto all = events.all();
    // Skips "step 0" and takes six events, up to "step 1", which announces the database step. The
    // captures therefore end before the wipe begins.
    EXPECT_EQ(std::vector<std::string>(all.begin() + 1, all.begin() + 7),
              (std::vector<std::string>{"stop sync", "stop live runs", "stop all (suite driver)", "run stopped",
                                        "captures ended", "step 1"}));
    EXPECT_EQ(hanging->stopInitiator.get(), StopInitiator::signOut);
    EXPECT_TRUE(hanging->stopRequested.get());
    EXPECT_FALSE(hanging->advanceQueueOnStop.get());
    // Only the hanging run is counted, since the obeying one had already cleared its flag.
    EXPECT_EQ(log.messages("WARN", "SignOutSessionTerminator"),
              std::vector<std::string>{"1 run(s) still running after 20 s — signing out anyway"});
}

} // namespace
} // namespace kelvora
