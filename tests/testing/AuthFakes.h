#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "auth/AuthApiClient.h"
#include "auth/AuthModel.h"

namespace kelvora::testing {

// A gate that blocks callers until opened; counts who arrived.
class Gate {
public:
    void open();
    void pass(); // blocks while closed
    void close();
    int arrived() const { return arrived_; }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool open_ = true;
    std::atomic<int> arrived_{0};
};

// Opens the gate when it goes out of scope: declared after the threads that wait at the gate,
// a failed assertion cannot leave them blocked.
struct OpenAtExit {
    Gate& gate;
    ~OpenAtExit() { gate.open(); }
};

// A session of `user` whose tokens carry `tag`, issued at `issuedAt`.
AuthSession testSession(const std::string& user, const std::string& tag, TimePoint issuedAt, double expiresIn = 3600);

// An AuthApiClient whose answers the test scripts. By default: refresh gives a session of the
// previous session's user with tokens "<refresh token>+", exchange and logout succeed.
class FakeAuthApiClient final : public AuthApiClient {
public:
    explicit FakeAuthApiClient(Clock& clock) : clock_(clock) {}

    AuthSession exchange(const ProviderAuthResult& result, const std::string& deviceName, std::stop_token stop) override;
    AuthSession refresh(const std::string& refreshToken, const std::optional<AuthSession>& previous,
                        std::stop_token stop) override;
    void logout(const std::string& accessToken, const std::string& refreshToken, std::stop_token stop) override;

    std::function<AuthSession(const std::string&, const std::optional<AuthSession>&)> onRefresh;
    std::function<AuthSession(const ProviderAuthResult&)> onExchange;
    std::function<void()> onLogout;
    Gate refreshGate;
    std::atomic<int> refreshCalls{0};
    std::atomic<int> exchangeCalls{0};
    std::atomic<int> logoutCalls{0};
    std::string lastRefreshToken() const;

private:
    Clock& clock_;
    mutable std::mutex mutex_;
    std::string lastRefreshToken_;
};

// A provider that answers with a result, or the scripted failure; may wait on a gate.
class FakeAuthProvider final : public AuthProvider {
public:
    explicit FakeAuthProvider(AuthProviderKind kind) : kind_(kind) {}
    AuthProviderKind kind() const override { return kind_; }
    ProviderAuthResult authenticate(std::stop_token stop) override;

    std::function<ProviderAuthResult()> onAuthenticate;
    Gate gate;
    std::atomic<int> calls{0};

private:
    AuthProviderKind kind_;
};

} // namespace kelvora::testing
