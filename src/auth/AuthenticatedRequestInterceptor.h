#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>

#include "auth/AuthModel.h"
#include "support/AppLogger.h"

namespace kelvora {

class AuthApiClient;
class SessionStore;

// The one place where the backend session is refreshed. One refresh runs at a time: whoever
// needs a fresh session while it runs waits for it and gets the same session or the same
// failure. Thread-safe; refresh blocks on the caller's thread. Callbacks run outside the lock,
// on the thread that found the outcome.
class AuthenticatedRequestInterceptor {
public:
    using ForcedSignOutCallback = std::function<void(ForcedSignOutReason)>;
    using SessionRefreshedCallback = std::function<void(const AuthSession&)>;
    using BackendUnreachableCallback = std::function<void(const std::string&)>;

    AuthenticatedRequestInterceptor(AuthApiClient& apiClient, SessionStore& sessionStore, Clock& clock,
                                    AppLogger logger = AppLogger("AuthInterceptor"));
    ~AuthenticatedRequestInterceptor();
    AuthenticatedRequestInterceptor(const AuthenticatedRequestInterceptor&) = delete;
    AuthenticatedRequestInterceptor& operator=(const AuthenticatedRequestInterceptor&) = delete;

    void setOnForcedSignOut(ForcedSignOutCallback callback);
    void setOnSessionRefreshed(SessionRefreshedCallback callback);
    void setOnBackendUnreachable(BackendUnreachableCallback callback);

    // Coordinated refresh of the caller's session: a fresh session, or the refresh's failure.
    AuthSession refresh(const AuthSession& callerSession);
    // refresh after a request was answered 401, with the consequences of a failure: a
    // rejection by the backend (sessionExpired, sessionRevoked, notAuthenticated) clears the
    // store and forces a sign-out; transient trouble is reported as backend-unreachable; any
    // other failure keeps the session. The failure is rethrown in every case.
    AuthSession refreshAfterUnauthorized(const AuthSession& callerSession);
    // At quit: waits until the refresh in flight lands, at most `seconds`. False at once when
    // none runs; true otherwise, landed or not.
    bool awaitInFlightRefresh(double seconds);

    // networkUnavailable, backendUnavailable, or a transient URL error.
    static bool isTransientNetworkError(const std::exception& error);

private:
    struct Flight;
    AuthSession performRefresh(const AuthSession& callerSession);
    AuthSession adopt(const AuthSession& session, const SessionRefreshedCallback& callback) const;
    std::optional<AuthSession> loadQuietly() const;
    void endSession(ForcedSignOutReason reason);

    AuthApiClient& apiClient_;
    SessionStore& sessionStore_;
    Clock& clock_;
    AppLogger logger_;
    std::stop_source stop_; // ends a refresh still running when the interceptor goes away

    std::mutex mutex_;
    std::condition_variable landed_;
    std::shared_ptr<Flight> flight_;
    ForcedSignOutCallback onForcedSignOut_;
    SessionRefreshedCallback onSessionRefreshed_;
    BackendUnreachableCallback onBackendUnreachable_;
};

} // namespace kelvora
