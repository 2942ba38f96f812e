#include <gtest/gtest.h>

#include "auth/AuthCoordinator.h"
#include "auth/SessionStore.h"
#include "auth/SignOutMarker.h"
#include "config/AppSettings.h"
#include "persistence/ModelStore.h"
#include "persistence/TestSessionRepository.h"
#include "platform/keychain/KeychainStore.h"
#include "signout/SignOutRun.h"
#include "signout/SignOutTestSupport.h"
#include "signout/SignOutUseCase.h"
#include "support/FileUtil.h"
#include "support/UserDefaults.h"
#include "testing/AuthFakes.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

using Step = SignOutCleanupStep;

class SignOutRunTest : public ::testing::Test {
protected:
    std::unique_ptr<AuthCoordinator> coordinator() {
        AuthCoordinator::Services services{google, apple, api, sessionStore, settings, clock};
        services.signOutMarker = &marker;
        return std::make_unique<AuthCoordinator>(std::move(services));
    }
    // Signed in from the stored session, as at start-up.
    void signIn() {
        sessionStore.save(testing::testSession("u1", "a", clock.now()));
        auth->bootstrap();
        auth->waitForStartupRefresh();
        ASSERT_EQ(auth->state().kind, AuthState::Kind::authenticated);
    }
    std::unique_ptr<SignOutRun> makeRun() {
        return std::make_unique<SignOutRun>(SignOutRun::Dependencies{
            useCase, *auth, [this] { return unsynced; }, [this] { return unreachable; }, &marker, &gate});
    }

    TempDir dir{"kelvora-signout-run"};
    ModelStore store{ModelStore::storeFile("local", dir.path())};
    TestSessionRepository sessions{store};
    ManualClock clock;
    testing::SignOutEvents events;
    testing::RecordingTerminator terminator{events};
    testing::ScriptedWipe wipe{events};
    testing::ScriptedCleaner cleaner{events};
    testing::RecordingSyncStopper syncStopper{events};
    InMemoryKeychainStore keychain;
    KeychainSessionStore sessionStore{keychain, "com.kelvora.auth.local", "backendSession"};
    UserDefaults defaults;
    AppSettings settings{defaults};
    SignOutMarker marker{defaults};
    testing::FakeAuthProvider google{AuthProviderKind::google};
    AppleAuthProvider apple{defaults};
    testing::FakeAuthApiClient api{clock};
    std::unique_ptr<AuthCoordinator> auth = coordinator();
    SignOutUseCase useCase{{sessions, terminator, wipe, cleaner, sessionStore, syncStopper, nullptr, &marker, &clock}};
    SignOutRunGate gate;
    int unsynced = 0;
    bool unreachable = false;
};

TEST_F(SignOutRunTest, RequestGathersFreshFigures) {
    auto run = makeRun();
    testing::LogCapture log;
    unsynced = 2;
    auto figures = run->requestSignOut();
    EXPECT_EQ(figures.unsyncedSessionCount, 2);
    EXPECT_FALSE(figures.backendUnreachable);
    unreachable = true;
    unsynced = 0;
    figures = run->requestSignOut();
    EXPECT_TRUE(figures.backendUnreachable);
    EXPECT_EQ(log.messages("INFO", "SignOutViewModel"),
              (std::vector<std::string>{"requestSignOut() — 2 unsynced session(s) at risk, backendUnreachable=false",
                                        "requestSignOut() — 0 unsynced session(s) at risk, backendUnreachable=true"}));
}

TEST_F(SignOutRunTest, RunsTheUseCaseThenTheCoordinatorAndReportsEveryStep) {
    signIn();
    // The composition root's will-sign-out hook reports its own steps.
    auth->setOnWillSignOut([this] {
        events.add("will sign out");
        if (const auto progress = auth->onSignOutProgress()) {
            progress(Step::stoppingRuns);
            progress(Step::shuttingDownDevices);
        }
    });
    auto run = makeRun();
    std::vector<Step> steps;
    std::vector<SignOutOutcome> outcomes;
    auto stepsSeen = run->stepChanged().connect([&](const Step& s) { steps.push_back(s); });
    auto ended = run->finished().connect([&](const SignOutOutcome& o) { outcomes.push_back(o); });

    testing::LogCapture log;
    ASSERT_TRUE(run->confirmSignOut());
    EXPECT_TRUE(run->isSigningOut());
    run->waitUntilFinished();

    EXPECT_EQ(steps, (std::vector<Step>{Step::stoppingRuns, Step::database, Step::files, Step::cache,
                                        Step::stoppingRuns, Step::shuttingDownDevices, Step::done}));
    EXPECT_EQ(outcomes, std::vector<SignOutOutcome>{SignOutOutcome::succeeded});
    EXPECT_EQ(run->cleanupStep(), Step::done);
    EXPECT_EQ(events.all().back(), "will sign out");
    EXPECT_EQ(auth->state(), AuthState::signedOut());
    EXPECT_EQ(api.logoutCalls.load(), 1);
    EXPECT_FALSE(auth->onSignOutProgress());
    EXPECT_TRUE(run->isSigningOut()); // the model is not reused
    EXPECT_EQ(log.messages("INFO", "SignOutViewModel"),
              (std::vector<std::string>{"SignOutUseCase completed successfully",
                                        "Sign-out complete, auth state transitioned to .signedOut"}));
}

TEST_F(SignOutRunTest, TwoConfirmationsMakeOneRunAcrossScreens) {
    testing::Gate hold;
    hold.close();
    syncStopper.onStop = [&] { hold.pass(); };
    auto first = makeRun();
    auto second = makeRun();
    testing::OpenAtExit release{hold};
    EXPECT_TRUE(first->confirmSignOut());
    EXPECT_FALSE(first->confirmSignOut());
    EXPECT_FALSE(second->confirmSignOut());
    EXPECT_FALSE(second->isSigningOut());
    hold.open();
    first->waitUntilFinished();
    second->waitUntilFinished();
    const auto all = events.all();
    EXPECT_EQ(std::count(all.begin(), all.end(), "stop sync"), 1);
    // Once the run has ended, another screen may sign out again.
    EXPECT_FALSE(gate.busy());
    EXPECT_TRUE(second->confirmSignOut());
}

// A stored session that cannot be deleted does not end in "Done", and the next start deletes
// it instead of signing the user back in; a crash during the run leaves the same marker.
TEST_F(SignOutRunTest, AnUndeletableStoredSessionEndsInFailureAndIsNotRestored) {
    signIn();
    keychain.setFailure(KeychainError(-25244, "The keychain is locked"));
    auto run = makeRun();
    std::vector<Step> steps;
    auto stepsSeen = run->stepChanged().connect([&](const Step& s) { steps.push_back(s); });
    testing::LogCapture log;
    ASSERT_TRUE(run->confirmSignOut());
    run->waitUntilFinished();

    EXPECT_EQ(run->outcome(), SignOutOutcome::failed);
    EXPECT_EQ(steps, (std::vector<Step>{Step::stoppingRuns, Step::database, Step::files, Step::cache}));
    EXPECT_EQ(auth->state(), AuthState::signedOut());
    EXPECT_TRUE(marker.isSet());
    EXPECT_EQ(log.messages("ERROR", "SignOutViewModel").size(), 2u);
    EXPECT_TRUE(log.mentions("SignOutViewModel", "SignOutUseCase failed: "));

    // The next start, with the keychain reachable again.
    keychain.setFailure(std::nullopt);
    ASSERT_TRUE(sessionStore.load().has_value());
    auto next = coordinator();
    next->bootstrap();
    EXPECT_EQ(next->state(), AuthState::signedOut());
    EXPECT_EQ(sessionStore.load(), std::nullopt);
    EXPECT_FALSE(marker.isSet());
    EXPECT_TRUE(log.contains("WARN", "AuthCoordinator", "Bootstrap: an earlier sign-out did not finish — deleting the stored session"));
    EXPECT_EQ(api.refreshCalls.load(), 1); // only the first start refreshed

    // A start that still cannot delete it restores nothing either, and keeps the marker.
    sessionStore.save(testing::testSession("u1", "b", clock.now()));
    marker.set();
    keychain.setFailure(KeychainError(-25244, "The keychain is locked"));
    auto third = coordinator();
    third->bootstrap();
    EXPECT_EQ(third->state(), AuthState::signedOut());
    EXPECT_TRUE(marker.isSet());
}

// After a sign-out that left the marker, signing in again stores the new account's session,
// which the next start restores.
TEST_F(SignOutRunTest, ASignInAfterAnUnfinishedSignOutIsRestoredAtTheNextStart) {
    sessionStore.save(testing::testSession("old", "a", clock.now()));
    marker.set();
    keychain.setFailure(KeychainError(-25244, "The keychain is locked"));
    auth->bootstrap();
    ASSERT_TRUE(marker.isSet());
    keychain.setFailure(std::nullopt);
    auth->signIn(AuthProviderKind::google);
    ASSERT_EQ(auth->state().kind, AuthState::Kind::authenticated);
    EXPECT_FALSE(marker.isSet());
    auto next = coordinator();
    next->bootstrap();
    next->waitForStartupRefresh();
    EXPECT_EQ(next->state().kind, AuthState::Kind::authenticated);
}

} // namespace
} // namespace kelvora
