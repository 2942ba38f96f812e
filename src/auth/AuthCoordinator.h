#pragma once

#include <condition_variable>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

#include "auth/AppleAuthProvider.h"
#include "auth/AuthModel.h"
#include "support/AppLogger.h"
#include "support/Signal.h"

namespace kelvora {

class AppSettings;
class AuthApiClient;
class SessionStore;
class SignOutMarker;

// The steps of the sign-out cleanup shown to the user.
enum class SignOutCleanupStep { stoppingRuns, database, files, cache, shuttingDownDevices, done };

// Owns the sign-in state: restores the stored session at start-up, signs in with a provider
// and exchanges its identity at the backend, refreshes, and signs out. Thread-safe; the
// operations block (provider, network, keychain) and belong on worker threads. State, the
// signing-in flag and the forced sign-out notice are observed through their signals, told
// only of real changes, outside any lock.
class AuthCoordinator {
public:
    using SharedRefresh = std::function<AuthSession(const AuthSession&)>;
    using CredentialStateQuery = std::function<AppleCredentialState(const std::string& userID)>;

    struct Services {
        AuthProvider& googleProvider;
        AppleAuthProvider& appleProvider;
        AuthApiClient& apiClient;
        SessionStore& sessionStore;
        AppSettings& settings;
        Clock& clock;
        // The interceptor's coordinated refresh; without it the coordinator refreshes itself.
        SharedRefresh sharedRefresh = {};
        // Linux has no Apple credential service: by default every answer is `unknown`.
        CredentialStateQuery appleCredentialState = {};
        std::string deviceName = {};
        // A sign-out that did not finish deleting the stored session; bootstrap then deletes it
        // and restores nothing.
        SignOutMarker* signOutMarker = nullptr;
    };

    explicit AuthCoordinator(Services services, AppLogger logger = AppLogger("AuthCoordinator"));
    ~AuthCoordinator(); // stops and joins the start-up refresh
    AuthCoordinator(const AuthCoordinator&) = delete;
    AuthCoordinator& operator=(const AuthCoordinator&) = delete;

    AuthState state() const;
    bool isSigningIn() const { return isSigningIn_.get(); }
    bool hasBootstrapped() const { return hasBootstrapped_.get(); }
    std::optional<std::string> forcedSignOutNotice() const { return notice_.get(); }
    Signal<const AuthState&>& stateChanged() { return stateChanged_; }
    Signal<const bool&>& isSigningInChanged() { return isSigningIn_.changed; }
    Signal<const std::optional<std::string>&>& forcedSignOutNoticeChanged() { return notice_.changed; }

    // Awaited before every sign-out clears the stored session.
    void setOnWillSignOut(std::function<void()> hook);
    void setOnSignOutProgress(std::function<void(SignOutCleanupStep)> callback);
    std::function<void(SignOutCleanupStep)> onSignOutProgress() const;

    // Restores the stored session once per coordinator and refreshes it in the background.
    void bootstrap();
    // A stop request cancels the sign-in: the state becomes signedOut.
    void signIn(AuthProviderKind kind, std::stop_token stop = {});
    void signOut();
    void handleForcedSignOut(ForcedSignOutReason reason);
    void refreshSession();
    void silentRefresh(bool force);
    void adoptRefreshedSession(const AuthSession& session);
    // The user read the forced sign-out notice.
    void dismissForcedSignOutNotice() { notice_.set(std::nullopt); }

    // Joins the start-up refresh when one was started (for tests and orderly shutdown).
    void waitForStartupRefresh();
    // Waits, from any thread, until a start-up refresh in progress has ended (or `stop`).
    void awaitStartupRefresh(std::stop_token stop = {});

    static std::string noticeText(ForcedSignOutReason reason);

private:
    enum class Outcome { succeeded, discarded, rejectedExpired, rejectedRevoked, unavailable };
    struct StepResult {
        Outcome outcome;
        std::optional<AuthSession> session;
        std::string failureText;
    };
    StepResult runRefreshStep(const AuthSession& current, bool fromStartup,
                              const std::function<bool(const AuthSession&)>& stillCurrent);
    bool adoptIfCurrent(const AuthSession& session);
    bool holdsUser(const std::string& userId) const;
    void startupRefresh(std::stop_token stop, AuthSession restored);
    void cancelStartupRefresh();
    void clearStoreQuietly();
    std::uint64_t epoch() const { return epoch_.load(); }

    Services s_;
    AppLogger logger_;

    // Sets the state when `allowed` (if given) holds for the current one, in one step with the
    // check; observers are told after the lock, only of a change.
    bool setState(AuthState next, const std::function<bool(const AuthState&)>& allowed = {});

    mutable std::mutex stateMutex_;
    AuthState state_;
    Signal<const AuthState&> stateChanged_;
    ObservableValue<bool> hasBootstrapped_{false};
    ObservableValue<bool> isSigningIn_{false};
    ObservableValue<std::optional<std::string>> notice_;

    mutable std::mutex mutex_;
    std::function<void()> onWillSignOut_;
    std::function<void(SignOutCleanupStep)> onSignOutProgress_;
    std::optional<TimePoint> lastSuccessfulRefresh_;
    // Moves on at every sign-in, sign-out and forced sign-out: a refresh that started in an
    // earlier epoch neither stores nor publishes its result.
    std::atomic<std::uint64_t> epoch_{0};
    std::jthread startupRefresh_;
    std::mutex startupMutex_;
    std::condition_variable_any startupEnded_;
    bool startupRunning_ = false;
    void markStartupRunning(bool running);
};

} // namespace kelvora
