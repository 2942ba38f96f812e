/*
 * Exercises the interceptor that renews a session on behalf of requests: how callers share one
 * refresh, which stored session is believed, what a failure does to the session, and how quitting
 * waits for a refresh in flight. The fixture records the three callbacks, so tests can compare
 * what was announced with what was returned and stored. Hooks on the fake API change the store or
 * keychain in the middle of a request, which places a race at an exact point without a second
 * thread. Tests that need real overlap use a gate instead.
 */
#include <thread>

#include <gtest/gtest.h>

#include "auth/AuthenticatedRequestInterceptor.h"
#include "auth/SessionStore.h"
#include "backend/HTTPInterceptionError.h"
#include "platform/keychain/KeychainStore.h"
#include "testing/AuthFakes.h"
#include "testing/Eventually.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

using testing::testSession;

// Keeps one interceptor over an in-memory keychain and collects its callbacks. Tests that loop
// over cases clear the lists they check, since entries would otherwise carry over.
class InterceptorTest : public ::testing::Test {
protected:
    InterceptorTest() {
        interceptor.setOnForcedSignOut([this](ForcedSignOutReason r) {
            // Tests call refresh() from several threads, so the recording is locked. The tests
            // read the lists without the lock, after those threads have been joined or where none
            // were started.
            std::lock_guard lock(mutex);
            forced.push_back(r);
        });
        interceptor.setOnSessionRefreshed([this](const AuthSession& s) {
            std::lock_guard lock(mutex);
            refreshed.push_back(s);
        });
        interceptor.setOnBackendUnreachable([this](const std::string& text) {
            std::lock_guard lock(mutex);
            unreachable.push_back(text);
        });
    }

    ManualClock clock;
    testing::FakeAuthApiClient api{clock};
    InMemoryKeychainStore keychain;
    KeychainSessionStore store{keychain, "com.kelvora.auth.local", "backendSession"};
    AuthenticatedRequestInterceptor interceptor{api, store, clock};
    std::mutex mutex;
    std::vector<ForcedSignOutReason> forced;
    std::vector<AuthSession> refreshed;
    std::vector<std::string> unreachable;
};

// The first caller sends the request and the other nine wait for its result. All ten get the same
// session, and the refresh is announced once, not ten times.
TEST_F(InterceptorTest, TenCallersShareOneRefresh) {
    const auto session = testSession("u1", "a", clock.now());
    store.save(session);
    testing::LogCapture log;
    api.refreshGate.close();
    // Sized up front so that each thread writes its own element and the vector does not move under
    // them.
    std::vector<AuthSession> results(10);
    std::vector<std::jthread> callers;
    for (int i = 0; i < 10; ++i) callers.emplace_back([&, i] { results[i] = interceptor.refresh(session); });
    testing::OpenAtExit opener{api.refreshGate};
    // Waits for ten log lines, one for the start and nine for the waiters, as well as for the held
    // request. Opening earlier would let a late caller miss the refresh it is meant to share.
    ASSERT_TRUE(testing::eventually([&] {
        return api.refreshGate.arrived() == 1 && log.messages("INFO", "AuthInterceptor").size() >= 10;
    }));
    api.refreshGate.open();
    // Destroying the jthreads joins them, so the results are complete before they are read.
    callers.clear();
    EXPECT_EQ(api.refreshCalls, 1);
    for (const auto& r : results) EXPECT_EQ(r, results[0]);
    EXPECT_EQ(results[0].refreshToken, "refresh-a+");
    EXPECT_EQ(store.load(), results[0]);
    const auto info = log.messages("INFO", "AuthInterceptor");
    EXPECT_EQ(std::count(info.begin(), info.end(), "Starting coordinated token refresh"), 1);
    EXPECT_EQ(std::count(info.begin(), info.end(), "Waiting for in-flight refresh"), 9);
    EXPECT_EQ(refreshed.size(), 1u);
}

// A caller holding an old token uses what is stored. With 61 s left the stored session is returned
// without a request; with exactly 60 s it is refreshed first, and the token sent is the stored
// refresh-new, not the caller's refresh-old.
TEST_F(InterceptorTest, StaleCallerAdoptsStoredSessionWithMoreThanAMinuteLeft) {
    const auto caller = testSession("u1", "old", clock.now() - std::chrono::hours(1));
    for (const auto& [left, adopts] : {std::pair{61.0, true}, std::pair{60.0, false}}) {
        const auto stored = testSession("u1", "new", clock.now(), left);
        store.save(stored);
        refreshed.clear();
        const int callsBefore = api.refreshCalls;
        const auto got = interceptor.refresh(caller);
        if (adopts) {
            EXPECT_EQ(got, stored);
            EXPECT_EQ(api.refreshCalls, callsBefore);
        } else {
            EXPECT_EQ(api.lastRefreshToken(), "refresh-new");
            EXPECT_EQ(got.refreshToken, "refresh-new+");
        }
        // Adopting a stored session is announced just like a real refresh, so listeners learn of
        // it either way.
        ASSERT_EQ(refreshed.size(), 1u);
        EXPECT_EQ(refreshed[0], got);
    }
}

// When the store belongs to someone else, the request for u1 is abandoned before any refresh is
// sent. Clearing the store or forcing a sign-out here would hit u2, who did nothing wrong.
TEST_F(InterceptorTest, AnotherUsersStoredSessionSupersedesAndIsKept) {
    const auto other = testSession("u2", "b", clock.now());
    store.save(other);
    // Caught by hand because EXPECT_THROW checks the type alone, and the kind of AuthFailure
    // matters here.
    try {
        interceptor.refreshAfterUnauthorized(testSession("u1", "a", clock.now()));
        FAIL();
    } catch (const AuthFailure& f) {
        EXPECT_EQ(f, AuthFailure::sessionSuperseded());
    }
    EXPECT_EQ(api.refreshCalls, 0);
    EXPECT_EQ(store.load(), other);
    EXPECT_TRUE(forced.empty());
}

// A rejected refresh token may merely have been used up by someone else's refresh. The hook saves
// a newer session before it throws, and the interceptor must look at the store again and return
// that one instead of signing out.
TEST_F(InterceptorTest, RejectedRefreshAdoptsASessionStoredMeanwhile) {
    const auto caller = testSession("u1", "a", clock.now());
    store.save(caller);
    const auto winner = testSession("u1", "winner", clock.now());
    api.onRefresh = [&](const std::string&, const std::optional<AuthSession>&) -> AuthSession {
        store.save(winner);
        throw AuthFailure::sessionRevoked();
    };
    EXPECT_EQ(interceptor.refreshAfterUnauthorized(caller), winner);
    EXPECT_EQ(store.load(), winner);
    EXPECT_TRUE(forced.empty());
}

// What refreshAfterUnauthorized does with each failure of the refresh.
TEST_F(InterceptorTest, FailureConsequences) {
    // The rows fall into three groups. A rejected session is cleared and forces a sign-out, with
    // notAuthenticated reported as expired. A timeout or a 503 keeps the session and reports the
    // backend as unreachable, the text prefixed with auth refresh. Anything else, including a bad
    // certificate or a cancelled request, keeps the session and calls neither callback.
    const struct {
        const char* name;
        std::function<void()> fail;
        bool cleared;
        std::optional<ForcedSignOutReason> reason;
        std::optional<std::string> unreachableText;
    } rows[] = {
        {"revoked", [] { throw AuthFailure::sessionRevoked(); }, true, ForcedSignOutReason::endedOnServer, {}},
        {"expired", [] { throw AuthFailure::sessionExpired(); }, true, ForcedSignOutReason::expired, {}},
        {"notAuthenticated", [] { throw AuthFailure::notAuthenticated(); }, true, ForcedSignOutReason::expired, {}},
        {"timedOut", [] { throw AuthFailure::networkUnavailable(-1001, "The request timed out."); }, false, {},
         "auth refresh: The request timed out."},
        {"503", [] { throw AuthFailure::backendUnavailable(503); }, false, {},
         "auth refresh: Server is temporarily unavailable (HTTP 503). Your data is safe locally — the app will "
         "reconnect automatically."},
        {"426", [] { throw HTTPInterceptionError::upgradeRequiredMalformed("bad body"); }, false, {}, {}},
        {"400", [] { throw AuthFailure::operationFailed("Backend returned HTTP 400."); }, false, {}, {}},
        {"untrusted certificate",
         [] { throw AuthFailure::operationFailed("Network error: The certificate for this server is invalid."); },
         false, {}, {}},
        {"cancelled", [] { throw AuthFailure::operationFailed("Network error: cancelled"); }, false, {}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto session = testSession("u1", row.name, clock.now());
        store.save(session);
        forced.clear();
        unreachable.clear();
        api.onRefresh = [&](const std::string&, const std::optional<AuthSession>&) -> AuthSession {
            row.fail();
            // Not reached, since each row's fail() throws.
            return {};
        };
        // Whatever the consequences, the caller still gets an exception.
        EXPECT_ANY_THROW(interceptor.refreshAfterUnauthorized(session));
        EXPECT_EQ(store.load() == std::nullopt, row.cleared);
        EXPECT_EQ(forced.empty() ? std::nullopt : std::optional(forced.front()), row.reason);
        EXPECT_EQ(unreachable.empty() ? std::nullopt : std::optional(unreachable.front()), row.unreachableText);
    }
}

// A new session that cannot be saved is no reason to sign out: the caller gets a persistence
// failure and the old session stays where it was.
TEST_F(InterceptorTest, KeychainWriteFailureKeepsTheSession) {
    const auto session = testSession("u1", "a", clock.now());
    store.save(session);
    api.onRefresh = [&](const std::string& token, const std::optional<AuthSession>& previous) {
        // The keychain starts failing during the request, so the reads before it succeed and the
        // write of the new session is what breaks.
        keychain.setFailure(KeychainError(-1, "locked"));
        auto next = *previous;
        next.refreshToken = token + "+";
        return next;
    };
    try {
        interceptor.refreshAfterUnauthorized(session);
        FAIL();
    } catch (const AuthFailure& f) {
        EXPECT_EQ(f, AuthFailure::sessionPersistenceFailed());
    }
    // The keychain must be readable again before the old session can be checked.
    keychain.setFailure(std::nullopt);
    EXPECT_EQ(store.load(), session);
    EXPECT_TRUE(forced.empty());
}

// The store is emptied while the request runs. The interceptor has to notice this before saving,
// or the refresh would undo the sign-out; it throws instead and announces nothing.
TEST_F(InterceptorTest, RefreshLandingAfterSignOutIsNeitherStoredNorPublished) {
    const auto session = testSession("u1", "a", clock.now());
    store.save(session);
    api.onRefresh = [&](const std::string& token, const std::optional<AuthSession>& previous) {
        store.clear(); // the user signed out while the request ran
        auto next = *previous;
        next.refreshToken = token + "+";
        return next;
    };
    EXPECT_THROW(interceptor.refresh(session), AuthFailure);
    EXPECT_EQ(store.load(), std::nullopt);
    EXPECT_TRUE(refreshed.empty());
}

// False means there was nothing to wait for, and the manual clock confirms that no time was spent.
TEST_F(InterceptorTest, QuitWaitWithoutRefreshReturnsAtOnce) {
    EXPECT_FALSE(interceptor.awaitInFlightRefresh(3.0));
    EXPECT_EQ(clock.slept(), Duration::zero());
}

// The answer is true although the refresh never landed in time, because it tells that one was in
// flight, not that it finished. On the manual clock the three seconds are counted without really
// passing.
TEST_F(InterceptorTest, QuitWaitGivesUpAfterItsTime) {
    const auto session = testSession("u1", "a", clock.now());
    api.refreshGate.close();
    std::jthread caller([&] { interceptor.refresh(session); });
    testing::OpenAtExit opener{api.refreshGate};
    ASSERT_TRUE(testing::eventually([&] { return api.refreshGate.arrived() == 1; }));
    testing::LogCapture log;
    EXPECT_TRUE(interceptor.awaitInFlightRefresh(3.0));
    EXPECT_EQ(clock.slept(), std::chrono::seconds(3));
    EXPECT_TRUE(log.contains("INFO", "AuthInterceptor", "Quit requested with a refresh in flight — waiting up to 3s for it to land"));
    EXPECT_TRUE(log.contains("INFO", "AuthInterceptor", "Refresh still in flight after 3s — proceeding with the quit anyway"));
    api.refreshGate.open();
}

// Runs on the system clock, because here the wait has to be ended by the landing itself. The 600 s
// limit is far longer than the test should take, so reaching it would mean the wake-up was lost. A
// failed refresh must wake the wait just as a successful one does.
TEST(InterceptorQuitTest, LandingWakesTheQuitWaitWhateverTheOutcome) {
    for (const bool fails : {false, true}) {
        Clock& clock = Clock::system();
        testing::FakeAuthApiClient api{clock};
        InMemorySessionStore store;
        AuthenticatedRequestInterceptor interceptor{api, store, clock};
        if (fails) api.onRefresh = [](const std::string&, const std::optional<AuthSession>&) -> AuthSession {
            throw AuthFailure::sessionExpired();
        };
        const auto session = testSession("u1", "a", clock.now());
        store.save(session);
        api.refreshGate.close();
        std::jthread caller([&] {
            // An exception leaving a thread function ends the whole process, so the expected
            // failure is caught here.
            try {
                interceptor.refresh(session);
            } catch (const AuthFailure&) {
            }
        });
        testing::OpenAtExit opener{api.refreshGate};
        ASSERT_TRUE(testing::eventually([&] { return api.refreshGate.arrived() == 1; }));
        testing::LogCapture log;
        bool answer = false;
        std::jthread waiter([&] { answer = interceptor.awaitInFlightRefresh(600.0); });
        // This line shows that the waiter has found the refresh in flight. Opening the gate before
        // it could let the refresh finish first, and the answer would be false.
        ASSERT_TRUE(testing::eventually([&] { return log.mentions("AuthInterceptor", "Quit requested"); }));
        api.refreshGate.open();
        // The join also makes the plain bool readable here without a lock.
        waiter.join();
        EXPECT_TRUE(answer);
        EXPECT_TRUE(log.contains("INFO", "AuthInterceptor", "Refresh landed — proceeding with the quit")) << log.dump();
    }
}

} // namespace
} // namespace kelvora
