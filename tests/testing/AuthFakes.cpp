/*
 * Fakes for sign-in tests: each call is counted, then answered by the test's callback or, without
 * one, by a default. Refresh and authenticate also wait at a gate after counting, so a test can
 * hold them midway, act, and let them go on.
 */
#include "testing/AuthFakes.h"

namespace kelvora::testing {

void Gate::open() {
    {
        std::lock_guard lock(mutex_);
        open_ = true;
    }
    cv_.notify_all();
}

void Gate::close() {
    std::lock_guard lock(mutex_);
    open_ = false;
}

void Gate::pass() {
    // Counted before waiting, so arrived() also includes callers still held at the gate.
    ++arrived_;
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [&] { return open_; });
}

AuthSession testSession(const std::string& user, const std::string& tag, TimePoint issuedAt, double expiresIn) {
    return AuthSession{"access-" + tag, "refresh-" + tag, expiresIn, sessionInstant(issuedAt), AuthUser{user, {}, {}},
                       {AuthMembership{"org-" + user, "team", "MEMBER"}}};
}

AuthSession FakeAuthApiClient::exchange(const ProviderAuthResult& result, const std::string&, std::stop_token) {
    ++exchangeCalls;
    if (onExchange) return onExchange(result);
    return testSession("user-" + result.idToken, "signin", clock_.now());
}

AuthSession FakeAuthApiClient::refresh(const std::string& refreshToken, const std::optional<AuthSession>& previous,
                                       std::stop_token) {
    ++refreshCalls;
    {
        // Stored before the gate, so a test can read the token while the refresh is held. The lock
        // is released first, or that read would block.
        std::lock_guard lock(mutex_);
        lastRefreshToken_ = refreshToken;
    }
    refreshGate.pass();
    if (onRefresh) return onRefresh(refreshToken, previous);
    AuthSession next = previous.value_or(testSession("user", "x", clock_.now()));
    // Refreshing with "r" gives "access-r+" and "r+", so repeated refreshes stay distinguishable.
    next.accessToken = "access-" + refreshToken + "+";
    next.refreshToken = refreshToken + "+";
    next.issuedAt = sessionInstant(clock_.now());
    return next;
}

void FakeAuthApiClient::logout(const std::string&, const std::string&, std::stop_token) {
    ++logoutCalls;
    if (onLogout) onLogout();
}

std::string FakeAuthApiClient::lastRefreshToken() const {
    std::lock_guard lock(mutex_);
    return lastRefreshToken_;
}

ProviderAuthResult FakeAuthProvider::authenticate(std::stop_token stop) {
    ++calls;
    gate.pass();
    // A stop request does not wake a caller at the gate; it takes effect once the gate opens.
    if (stop.stop_requested()) throw AuthFailure::operationFailed("stopped");
    if (onAuthenticate) return onAuthenticate();
    return ProviderAuthResult{kind_, "token", {}, {}, {}, {}, {}, {}, {}, {}};
}

} // namespace kelvora::testing
