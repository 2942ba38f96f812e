#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include <QObject>

#include "backend/PublicAppConfig.h"
#include "backend/PublicConfigStore.h"
#include "config/AuthProviderKind.h"
#include "platform/http/HttpClient.h"
#include "support/AppLogger.h"
#include "support/Clock.h"
#include "support/Scheduler.h"
#include "support/Signal.h"
#include "ui/base/ModelTimer.h"
#include "ui/base/UiPoster.h"
#include "ui/base/WorkExecutor.h"

namespace kelvora {
class AuthCoordinator;
class NetworkMonitorService;
class Scheduler;
class UserDefaults;
} // namespace kelvora

namespace kelvora::ui {

// What the login screen shows of the backend check and a running sign-in.
struct LoginScreenState {
    enum class Kind { idle, checkingServer, serverUnavailable, signingIn, exchangingWithBackend, failure };

    Kind kind = Kind::idle;
    std::optional<AuthProviderKind> provider; // signingIn, exchangingWithBackend
    std::string message;                      // serverUnavailable, failure

    static LoginScreenState idle() { return {}; }
    static LoginScreenState checkingServer() { return {Kind::checkingServer, {}, {}}; }
    static LoginScreenState serverUnavailable(std::string m) { return {Kind::serverUnavailable, {}, std::move(m)}; }
    static LoginScreenState signingIn(AuthProviderKind p) { return {Kind::signingIn, p, {}}; }
    static LoginScreenState exchangingWithBackend(AuthProviderKind p) { return {Kind::exchangingWithBackend, p, {}}; }
    static LoginScreenState failure(std::string m) { return {Kind::failure, {}, std::move(m)}; }

    // A check or a sign-in runs: new ones are refused.
    bool isBusy() const {
        return kind == Kind::signingIn || kind == Kind::exchangingWithBackend || kind == Kind::checkingServer;
    }
    // "idle", "signingIn(google)", "serverUnavailable(<message>)", ...
    std::string logForm() const;

    friend bool operator==(const LoginScreenState&, const LoginScreenState&) = default;
};

// The login screen's model: the backend check (which also brings the public links), the
// network watch with its rechecks, and the sign-in through the auth coordinator. Blocking
// calls run on the executor; everything else on the UI thread.
class LoginViewModel {
public:
    struct Services {
        AuthCoordinator& authCoordinator;
        // The plain HTTP send of the check: no authorization, none of the backend's client headers.
        std::function<HttpResponse(const HttpRequest&, std::stop_token)> send;
        UserDefaults& defaults;                 // the public links' cache
        std::string apiBaseURL;
        NetworkMonitorService* network = nullptr; // no watch without one
        // The scheduled-sleep notice now, if any (blocking; run on the executor).
        std::function<std::optional<std::string>(std::stop_token)> maintenanceNotice = {};
        WorkExecutor& executor;
        Scheduler& scheduler;
    };

    static constexpr Duration retryInterval = std::chrono::seconds(30);
    static constexpr Duration checkTimeout = std::chrono::seconds(8);

    explicit LoginViewModel(Services services);
    ~LoginViewModel();
    LoginViewModel(const LoginViewModel&) = delete;
    LoginViewModel& operator=(const LoginViewModel&) = delete;

    // The stored state, shown as exchangingWithBackend while the coordinator exchanges.
    LoginScreenState state() const;
    const PublicAppConfig& publicConfig() const { return publicConfig_; }
    std::optional<std::string> forcedSignOutNotice() const;
    bool isNetworkSatisfied() const { return networkSatisfied_; }
    bool rechecking() const { return periodic_.pending(); }
    bool usesLegacyEndpoint() const { return useLegacy_; }
    std::string healthCheckURL() const;
    std::string legacyHealthCheckURL() const;

    void signIn(AuthProviderKind provider);
    void cancelSignIn();
    void dismissFailure();
    void dismissForcedSignOutNotice();
    // One server check; refused while busy.
    void checkHealth();
    void startNetworkMonitoring();
    // Ends the watch and the rechecks; a check in flight is dropped and its state undone.
    void stopMonitoring();
    // A report of the network path (from the watch).
    void handlePathUpdate(bool satisfied);

    // Told after every change of what the screen shows.
    Signal<> changed;

private:
    struct CheckOutcome;
    void setState(LoginScreenState next);
    void applyCheck(const CheckOutcome& outcome);
    void applyPublicConfig(const std::string& body);
    void startPeriodicHealthCheck();
    void stopPeriodicHealthCheck();
    void cancelCheckInFlight();

    Services s_;
    AppLogger logger_{"LoginViewModel"};
    PublicConfigStore publicConfigStore_;
    QObject anchor_;
    UiPoster poster_{&anchor_};
    ModelTimer timer_;
    RequestGenerations generations_;

    LoginScreenState stored_;
    PublicAppConfig publicConfig_;
    bool useLegacy_ = false;
    bool networkSatisfied_ = true;
    bool monitoring_ = false;
    ScheduledWork periodic_;
    std::optional<std::stop_source> signInStop_;
    // The check in flight, and the state it replaced (put back if it is cancelled).
    std::optional<std::stop_source> checkStop_;
    LoginScreenState stateBeforeCheck_;
    Connection authConnection_;
    Connection noticeConnection_;
    Connection networkConnection_;
};

} // namespace kelvora::ui
