/*
 * Drives AuthCoordinator through start-up, sign-in, sign-out and token refresh, and checks the
 * state it shows, the session left in the store and the lines it logs. A shared fixture supplies
 * fake provider and API objects, an in-memory keychain and a manual clock; tests set hooks on the
 * fakes to choose an answer or a failure. The race tests close a gate to hold a request on another
 * thread or in the background, change the session meanwhile, then open the gate, wait for the late
 * answer and look at what survived.
 */
#include <thread>

#include <gtest/gtest.h>

#include "auth/AuthCoordinator.h"
#include "auth/SessionStore.h"
#include "config/AppSettings.h"
#include "platform/keychain/KeychainStore.h"
#include "support/UserDefaults.h"
#include "testing/AuthFakes.h"
#include "testing/Eventually.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

using testing::testSession;
using K = AuthState::Kind;

// Holds what a coordinator is built on. The coordinator itself stays in a local of the test, so it
// is destroyed before these members. Tests that build several coordinators in a loop carry the
// store, the hooks and the clock over from one round to the next and have to reset what matters.
class CoordinatorTest : public ::testing::Test {
protected:
    // Builds a coordinator without starting it. A test calls bootstrap() itself, or leaves it out
    // to begin without a session, as the sign-in tests do.
    std::unique_ptr<AuthCoordinator> make(bool shared = false) {
        AuthCoordinator::Services services{google, apple, api, store, settings, clock};
        services.deviceName = "Test box";
        // Reads credentialAnswer when called, not when installed, so a test may still change the
        // answer up to the moment the coordinator asks. The counter and the last id tell no query
        // apart from a query for the wrong user.
        services.appleCredentialState = [this](const std::string& id) {
            ++credentialQueries;
            lastQueriedID = id;
            return credentialAnswer;
        };
        if (shared) services.sharedRefresh = sharedRefresh;
        auto c = std::make_unique<AuthCoordinator>(std::move(services));
        stateChanges = c->stateChanged().connect([this](const AuthState&) { ++stateChangeCount; });
        return c;
    }
    // Signed in as user `user` through a restored session, the start-up refresh done.
    std::unique_ptr<AuthCoordinator> signedIn(const std::string& user = "u1", double expiresIn = 3600) {
        // The saved session carries the refresh token refresh-a, and the start-up refresh turns it
        // into refresh-a+ unless api.onRefresh answers otherwise.
        store.save(testSession(user, "a", clock.now(), expiresIn));
        auto c = make();
        c->bootstrap();
        // Without this wait the start-up refresh could still be running when the test installs its
        // own hook or closes a gate, and would be caught by it.
        c->waitForStartupRefresh();
        return c;
    }

    // Members are constructed in declaration order, so the clock must stay ahead of api, defaults
    // ahead of settings and apple, and keychain ahead of store.
    ManualClock clock;
    UserDefaults defaults;
    AppSettings settings{defaults};
    testing::FakeAuthProvider google{AuthProviderKind::google};
    AppleAuthProvider apple{defaults};
    testing::FakeAuthApiClient api{clock};
    InMemoryKeychainStore keychain;
    KeychainSessionStore store{keychain, "com.kelvora.auth.local", "backendSession"};
    AuthCoordinator::SharedRefresh sharedRefresh;
    // This answer signs nobody out, so tests that do not care about the credential check are left
    // undisturbed by it.
    AppleCredentialState credentialAnswer = AppleCredentialState::unknown;
    int credentialQueries = 0;
    std::string lastQueriedID;
    Connection stateChanges;
    std::atomic<int> stateChangeCount{0};
};

// Bootstrap works once per coordinator: a second call, even after a sign-out, leaves the state
// alone and does not log the restoring line again, hence the count of 1 over both calls.
TEST_F(CoordinatorTest, BootstrapWithoutStoredSessionSignsOutOnce) {
    testing::LogCapture log;
    auto c = make();
    c->bootstrap();
    EXPECT_EQ(c->state(), AuthState::signedOut());
    EXPECT_TRUE(log.contains("INFO", "AuthCoordinator", "Bootstrap: no persisted session"));
    c->signOut();
    c->bootstrap();
    EXPECT_EQ(c->state(), AuthState::signedOut());
    EXPECT_EQ(log.messages("INFO", "AuthCoordinator").front(), "Bootstrap: restoring session");
    EXPECT_EQ(std::ranges::count(log.messages("INFO", "AuthCoordinator"), "Bootstrap: restoring session"), 1);
    // With nothing stored, start-up ends without asking for an Apple credential state.
    EXPECT_EQ(credentialQueries, 0);
}

// The cached session lets the user in and the refresh then replaces it. Comparing the store with
// the state catches a new token that is shown but not saved, which would leave the old one for the
// next start.
TEST_F(CoordinatorTest, BootstrapEntersWithCachedSessionAndAdoptsTheRefresh) {
    const auto stored = testSession("u1", "a", clock.now());
    store.save(stored);
    testing::LogCapture log;
    auto c = make();
    c->bootstrap();
    c->waitForStartupRefresh();
    ASSERT_EQ(c->state().kind, K::authenticated);
    EXPECT_EQ(c->state().session->refreshToken, "refresh-a+");
    EXPECT_EQ(store.load(), c->state().session);
    EXPECT_TRUE(log.contains("INFO", "AuthCoordinator", "Bootstrap: entered with cached session — refreshing in background"));
    EXPECT_TRUE(log.contains("INFO", "AuthCoordinator", "Bootstrap: refresh succeeded"));
}

// Separates a refresh the server rejected from one that never reached it. Revoked and expired sign
// the user out, empty the store and leave different notices; offline keeps the cached session and
// sets no notice.
TEST_F(CoordinatorTest, StartupRefreshOutcomes) {
    const struct {
        const char* name;
        // The throwing lambdas below spell out AuthSession as their return type. Their bodies have
        // no return, so the deduced type would be void and would not fit this signature.
        std::function<AuthSession()> answer;
        AuthState::Kind kind;
        std::optional<std::string> notice;
        std::string line;
    } rows[] = {
        {"revoked", []() -> AuthSession { throw AuthFailure::sessionRevoked(); }, K::signedOut,
         "Your session was ended on the server. Please sign in again.",
         "Bootstrap: backend no longer knows this session (401/TOKEN_INVALID) — signing out"},
        {"expired", []() -> AuthSession { throw AuthFailure::sessionExpired(); }, K::signedOut,
         "Your session expired and could not be renewed, so you were signed out. Please sign in again.",
         "Bootstrap: backend rejected refresh token (401/TOKEN_EXPIRED) — signing out"},
        {"offline", []() -> AuthSession { throw AuthFailure::networkUnavailable(-1009, "Offline."); },
         K::authenticated, std::nullopt,
         "Bootstrap: refresh unavailable (Offline.) — keeping cached session and continuing offline"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A row that signs out empties the store, so the session is saved again before the next
        // coordinator is built.
        store.save(testSession("u1", row.name, clock.now()));
        // Holding row by reference works because the start-up refresh is waited for within the
        // same iteration.
        api.onRefresh = [&](const std::string&, const std::optional<AuthSession>&) { return row.answer(); };
        testing::LogCapture log;
        auto c = make();
        c->bootstrap();
        c->waitForStartupRefresh();
        EXPECT_EQ(c->state().kind, row.kind);
        EXPECT_EQ(c->forcedSignOutNotice(), row.notice);
        EXPECT_TRUE(log.mentions("AuthCoordinator", row.line)) << log.dump();
        EXPECT_EQ(store.load() == std::nullopt, row.kind == K::signedOut);
    }
}

// Revoked and not found end the session at start-up, while transferred and unknown do not. Signing
// out on this ground also forgets the remembered Apple user and the stored e-mail, not just the
// session.
TEST_F(CoordinatorTest, AppleCredentialCheckAtStartup) {
    for (const auto& [answer, signsOut] :
         {std::pair{AppleCredentialState::revoked, true}, std::pair{AppleCredentialState::notFound, true},
          std::pair{AppleCredentialState::transferred, false}, std::pair{AppleCredentialState::unknown, false}}) {
        store.save(testSession("u1", "a", clock.now()));
        // Gives the check an id to ask about. It is repeated in each round because a round that
        // signs out erases it.
        apple.rememberUser("apple-user", "Name", "a@b.c");
        credentialAnswer = answer;
        auto c = make();
        c->bootstrap();
        c->waitForStartupRefresh();
        EXPECT_EQ(lastQueriedID, "apple-user");
        EXPECT_EQ(c->state().kind == K::signedOut, signsOut);
        EXPECT_EQ(store.load() == std::nullopt, signsOut);
        EXPECT_EQ(apple.rememberedUserID() == std::nullopt, signsOut);
        EXPECT_EQ(defaults.contains(AppleAuthProvider::emailKey), !signsOut);
    }
}

// Reading the raw key besides the typed setting pins the stored text, google. Signing out removes
// that key again and sends one logout.
TEST_F(CoordinatorTest, GoogleSignInStoresSessionAndRemembersProvider) {
    auto c = make();
    testing::LogCapture log;
    c->signIn(AuthProviderKind::google);
    ASSERT_EQ(c->state().kind, K::authenticated);
    EXPECT_EQ(c->state().session->user.id, "user-token");
    EXPECT_EQ(store.load(), c->state().session);
    EXPECT_FALSE(c->isSigningIn());
    EXPECT_EQ(defaults.string("settings.lastAuthProvider"), "google");
    EXPECT_EQ(settings.lastAuthProvider(), AuthProviderKind::google);
    EXPECT_TRUE(log.contains("INFO", "AuthCoordinator", "Sign-in: authenticated as user user-token"));
    c->signOut();
    EXPECT_FALSE(defaults.contains("settings.lastAuthProvider"));
    EXPECT_EQ(api.logoutCalls, 1);
}

// A cancelled provider is not treated as an error and ends signed out; the other rows end in a
// failed state that carries the failure. An exception that is not an AuthFailure is replaced by a
// general message, so the text boom does not reach the state.
TEST_F(CoordinatorTest, SignInFailures) {
    const struct {
        const char* name;
        std::function<void()> setUp;
        AuthProviderKind kind;
        AuthState expected;
        std::string line;
    } rows[] = {
        {"cancelled", [&] { google.onAuthenticate = [] () -> ProviderAuthResult { throw AuthFailure::providerCancelled(AuthProviderKind::google); }; },
         AuthProviderKind::google, AuthState::signedOut(), "Sign-in: provider cancelled"},
        {"apple on Linux", [] {}, AuthProviderKind::apple,
         AuthState::failed(AuthFailure::providerNotConfigured(AuthProviderKind::apple)), "Sign-in: starting provider auth for Apple"},
        {"other error", [&] { api.onExchange = [](const ProviderAuthResult&) -> AuthSession { throw std::runtime_error("boom"); }; },
         AuthProviderKind::google, AuthState::failed(AuthFailure::operationFailed("Unable to complete sign-in.")),
         "Sign-in: provider auth succeeded, exchanging with backend"},
        {"backend failure", [&] { api.onExchange = [](const ProviderAuthResult& r) -> AuthSession { throw AuthFailure::backendExchangeFailed(r.provider); }; },
         AuthProviderKind::google, AuthState::failed(AuthFailure::backendExchangeFailed(AuthProviderKind::google)),
         "Sign-in: provider auth succeeded, exchanging with backend"},
        {"keychain", [&] { keychain.setFailure(KeychainError(-1, "locked")); }, AuthProviderKind::google,
         AuthState::failed(AuthFailure::sessionPersistenceFailed()), "Sign-in: session persistence failed"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The hooks and the keychain outlive a row, so the previous row's failure is taken away
        // before the next one is set up. An empty hook gives the fake its default behaviour back.
        google.onAuthenticate = nullptr;
        api.onExchange = nullptr;
        keychain.setFailure(std::nullopt);
        row.setUp();
        testing::LogCapture log;
        auto c = make();
        c->signIn(row.kind);
        EXPECT_EQ(c->state(), row.expected);
        EXPECT_FALSE(c->isSigningIn());
        EXPECT_TRUE(log.mentions("AuthCoordinator", row.line)) << log.dump();
    }
    // The last row leaves the keychain failing. It has to work again before the load can show that
    // none of the attempts stored a session.
    keychain.setFailure(std::nullopt);
    EXPECT_EQ(store.load(), std::nullopt);
}

// A sign-in stopped while the provider is busy ends signed out although the provider then answers.
// A second sign-in made meanwhile returns without reaching the provider, so the call count stays
// 1.
TEST_F(CoordinatorTest, CancelledSignInEndsSignedOutAndASecondIsIgnored) {
    auto c = make();
    google.gate.close();
    std::stop_source stop;
    testing::LogCapture log;
    // The token comes from the test's own stop source. The lambda takes no parameter, so the one
    // built into jthread plays no part.
    std::jthread first([&] { c->signIn(AuthProviderKind::google, stop.get_token()); });
    // Declared after the thread so that it is destroyed first. When an assertion returns early,
    // the gate opens before the jthread destructor joins; the other way round the join would wait
    // for a gate that nobody opens.
    testing::OpenAtExit opener{google.gate};
    // Until the first call stands at the gate, the sign-in below could get in first and block the
    // test thread there.
    ASSERT_TRUE(testing::eventually([&] { return google.gate.arrived() == 1; }));
    EXPECT_TRUE(c->isSigningIn());
    c->signIn(AuthProviderKind::google);
    EXPECT_TRUE(log.contains("INFO", "AuthCoordinator", "Sign-in already in progress, ignoring"));
    EXPECT_EQ(c->state(), AuthState::providerAuthenticating(AuthProviderKind::google));
    // Stop is requested while the gate is still shut, so the provider's answer is certain to come
    // after the cancellation.
    stop.request_stop();
    google.gate.open();
    first.join();
    EXPECT_EQ(c->state(), AuthState::signedOut());
    EXPECT_TRUE(log.contains("INFO", "AuthCoordinator", "Sign-in: cancelled by user mid-flight"));
    EXPECT_EQ(google.calls, 1);
}

// The local sign-out does not depend on the server: when the logout request fails, the user is
// still signed out, the store is empty and the error goes to the log instead of the state.
// Settings fall back too, here the timeout from 999 to 120.
TEST_F(CoordinatorTest, SignOutRunsHookClearsAndLogsOut) {
    auto c = signedIn();
    int hookRuns = 0;
    std::vector<bool> storedAtHook; // the hook runs before the session is removed
    c->setOnWillSignOut([&] {
        ++hookRuns;
        storedAtHook.push_back(store.load().has_value());
    });
    settings.usageStatisticsEnabled.set(false);
    settings.defaultSessionTimeout.set(999);
    api.onLogout = [] { throw AuthFailure::networkUnavailable(-1004, "Could not connect to the server."); };
    testing::LogCapture log;
    c->signOut();
    EXPECT_EQ(c->state(), AuthState::signedOut());
    EXPECT_EQ(hookRuns, 1);
    EXPECT_EQ(store.load(), std::nullopt);
    EXPECT_EQ(settings.defaultSessionTimeout(), 120);
    EXPECT_TRUE(log.contains("ERROR", "AuthCoordinator",
                             "Backend logout failed (local session already cleared): Could not connect to the server."));
    // Signed out already: the hook and the clear run again, no logout is sent.
    c->signOut();
    EXPECT_EQ(hookRuns, 2);
    EXPECT_EQ(storedAtHook, (std::vector<bool>{true, false}));
    EXPECT_EQ(api.logoutCalls, 1);
}

// The first forced sign-out decides the notice. A later one with another reason is ignored while
// signed out and must not overwrite the text.
TEST_F(CoordinatorTest, ForcedSignOutSetsNoticeUntilNextSignIn) {
    auto c = signedIn();
    c->handleForcedSignOut(ForcedSignOutReason::expired);
    EXPECT_EQ(c->state(), AuthState::signedOut());
    EXPECT_EQ(c->forcedSignOutNotice(),
              "Your session expired and could not be renewed, so you were signed out. Please sign in again.");
    testing::LogCapture log;
    c->handleForcedSignOut(ForcedSignOutReason::endedOnServer);
    EXPECT_TRUE(log.contains("INFO", "AuthCoordinator", "Forced sign-out ignored — already signed out"));
    EXPECT_EQ(c->forcedSignOutNotice(),
              "Your session expired and could not be renewed, so you were signed out. Please sign in again.");
    // Holding the provider shows that the notice goes away when the attempt begins, not when it
    // succeeds.
    google.gate.close();
    std::jthread signIn([&] { c->signIn(AuthProviderKind::google); });
    testing::OpenAtExit opener{google.gate};
    ASSERT_TRUE(testing::eventually([&] { return google.gate.arrived() == 1; }));
    EXPECT_EQ(c->forcedSignOutNotice(), std::nullopt);
    google.gate.open();
}

// An explicit refresh reports a missing session as a failed state. On a revoked session it signs
// out without a notice, where silentRefresh() sets one.
TEST_F(CoordinatorTest, RefreshSessionOutcomes) {
    {
        auto c = make();
        c->refreshSession();
        EXPECT_EQ(c->state(), AuthState::failed(AuthFailure::notAuthenticated()));
        EXPECT_EQ(c->state().failure->errorDescription(), "No authenticated backend session is available.");
    }
    {
        auto c = signedIn();
        c->refreshSession();
        // One plus comes from the start-up refresh, the second from this call.
        EXPECT_EQ(c->state().session->refreshToken, "refresh-a++");
    }
    {
        auto c = signedIn();
        // Copied before the refresh, because after a 503 the coordinator must return to exactly
        // this session.
        const auto held = *c->state().session;
        api.onRefresh = [](const std::string&, const std::optional<AuthSession>&) -> AuthSession {
            throw AuthFailure::backendUnavailable(503);
        };
        c->refreshSession();
        EXPECT_EQ(c->state(), AuthState::authenticated(held));
        api.onRefresh = [](const std::string&, const std::optional<AuthSession>&) -> AuthSession {
            throw AuthFailure::sessionRevoked();
        };
        c->refreshSession();
        EXPECT_EQ(c->state(), AuthState::signedOut());
        EXPECT_EQ(c->forcedSignOutNotice(), std::nullopt);
        EXPECT_EQ(store.load(), std::nullopt);
    }
}

// Skipping takes a recent refresh and enough lifetime together. At 100 s since the refresh, 3000 s
// left skips but 60 s left runs; at 400 s it runs although 3000 s are left. Force overrides a
// skip.
TEST_F(CoordinatorTest, SilentRefreshSkipsWhileRecentAndFresh) {
    const struct {
        int after;       // seconds since the last successful refresh
        double validFor; // seconds the held token has left then
        bool force;
        bool runs;
    } rows[] = {{100, 3000, false, false}, {100, 60, false, true}, {400, 3000, false, true}, {100, 3000, true, true}};
    for (const auto& row : rows) {
        // The lifetime is the sum so that validFor remains after the clock moves: 3100 s now
        // leaves 3000 s once 100 s have passed.
        auto c = signedIn("u1", row.after + row.validFor); // the start-up refresh succeeds now
        // Taken after the start-up refresh, which has already raised the counter.
        const int before = api.refreshCalls;
        clock.advance(std::chrono::seconds(row.after));
        c->silentRefresh(row.force);
        EXPECT_EQ(api.refreshCalls > before, row.runs) << row.after << " " << row.validFor;
    }
}

// A rejected silent refresh ends like a forced sign-out, notice included. Once signed out, even a
// call with force logs nothing at INFO.
TEST_F(CoordinatorTest, SilentRefreshSkipLineAndRejection) {
    auto c = signedIn();
    clock.advance(std::chrono::seconds(100));
    testing::LogCapture log;
    c->silentRefresh(false);
    EXPECT_TRUE(log.contains("DEBUG", "AuthCoordinator", "silent refresh skipped — token is 100 s old")) << log.dump();
    api.onRefresh = [](const std::string&, const std::optional<AuthSession>&) -> AuthSession {
        throw AuthFailure::sessionRevoked();
    };
    c->silentRefresh(true);
    EXPECT_EQ(c->state(), AuthState::signedOut());
    EXPECT_EQ(c->forcedSignOutNotice(), "Your session was ended on the server. Please sign in again.");
    testing::LogCapture quiet;
    c->silentRefresh(true);
    EXPECT_TRUE(quiet.messages("INFO", "AuthCoordinator").empty());
}

// A session refreshed elsewhere is taken over when its user id matches the one shown, so a result
// for u2 cannot replace u1.
TEST_F(CoordinatorTest, AdoptionNeedsTheSameUser) {
    auto c = signedIn("u1");
    const auto held = c->state();
    c->adoptRefreshedSession(testSession("u2", "b", clock.now()));
    EXPECT_EQ(c->state(), held);
    c->adoptRefreshedSession(testSession("u1", "b", clock.now()));
    EXPECT_EQ(c->state().session->refreshToken, "refresh-b");
}

// A sign-out made while a silent refresh is in flight wins. The late answer is dropped instead of
// bringing the session back into the state or the store.
TEST_F(CoordinatorTest, RefreshLandingAfterSignOutIsDiscarded) {
    auto c = signedIn();
    // The start-up refresh has already been through this gate, so the wait below looks for a rise
    // in the count instead of a fixed number.
    const int arrivedBefore = api.refreshGate.arrived();
    // Closed only now, since a shut gate would have blocked the wait inside signedIn().
    api.refreshGate.close();
    std::jthread silent([&] { c->silentRefresh(true); });
    testing::OpenAtExit opener{api.refreshGate};
    ASSERT_TRUE(testing::eventually([&] { return api.refreshGate.arrived() > arrivedBefore; }));
    c->signOut();
    // The capture has to exist before the gate opens, or the discard line could be logged unseen.
    testing::LogCapture log;
    api.refreshGate.open();
    silent.join();
    EXPECT_EQ(c->state(), AuthState::signedOut());
    EXPECT_EQ(store.load(), std::nullopt);
    EXPECT_TRUE(log.contains("INFO", "AuthCoordinator",
                             "Silent refresh: state changed mid-flight, discarding refreshed session"));
}

// The same race on the explicit path, where the state during the request is refreshingSession, so
// signing out has to work from there as well.
TEST_F(CoordinatorTest, RefreshSessionLandingAfterSignOutIsNeitherStoredNorShown) {
    auto c = signedIn();
    const int arrivedBefore = api.refreshGate.arrived();
    api.refreshGate.close();
    std::jthread refresh([&] { c->refreshSession(); });
    testing::OpenAtExit opener{api.refreshGate};
    ASSERT_TRUE(testing::eventually([&] { return api.refreshGate.arrived() > arrivedBefore; }));
    EXPECT_EQ(c->state(), AuthState::refreshingSession());
    c->signOut();
    testing::LogCapture log;
    api.refreshGate.open();
    refresh.join();
    EXPECT_EQ(c->state(), AuthState::signedOut());
    EXPECT_EQ(store.load(), std::nullopt);
    EXPECT_TRUE(log.contains("INFO", "AuthCoordinator", "Refresh finished after the session changed, discarding its result"));
}

// Being signed in again is not enough for a late result to be accepted. The refresh started for u1
// lands while u2 is signed in, and neither the state nor the store may go back to u1.
TEST_F(CoordinatorTest, StartupRefreshAfterAnotherUserSignedInIsDiscarded) {
    store.save(testSession("u1", "a", clock.now()));
    // Shut before bootstrap(), which starts the refresh in the background. No request has been
    // made yet, so the held one is arrival number 1.
    api.refreshGate.close();
    auto c = make();
    testing::OpenAtExit opener{api.refreshGate};
    testing::LogCapture log;
    c->bootstrap();
    ASSERT_TRUE(testing::eventually([&] { return api.refreshGate.arrived() == 1; }));
    c->signOut();
    api.onExchange = [&](const ProviderAuthResult&) { return testSession("u2", "b", clock.now()); };
    c->signIn(AuthProviderKind::google);
    api.refreshGate.open();
    // Returns once the late refresh has been dealt with, so the checks below see the final state.
    c->waitForStartupRefresh();
    EXPECT_EQ(c->state().session->user.id, "u2");
    EXPECT_EQ(store.load()->user.id, "u2");
    EXPECT_TRUE(log.contains("INFO", "AuthCoordinator", "Bootstrap: state changed mid-refresh, discarding refreshed session"));
}

} // namespace
} // namespace kelvora
