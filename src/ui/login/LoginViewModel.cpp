/*
 * Runs sign-in and the server check in the background and keeps the result in one stored state,
 * announcing changes through `changed`. Both refuse to start while the state is busy, because they
 * write the same one. A failed check starts timed retries; a good one, a lost network or
 * stopMonitoring ends them. Check responses can also bring a new public config, which is cached
 * and shown even when the server reports an error.
 */
#include "ui/login/LoginViewModel.h"

#include <nlohmann/json.hpp>

#include "auth/AuthCoordinator.h"
#include "backend/NetworkMonitorService.h"
#include "platform/http/UrlError.h"
#include "support/RawEnum.h"
#include "ui/base/Texts.h"

namespace kelvora::ui {

namespace {

std::string providerName(AuthProviderKind p) { return p == AuthProviderKind::google ? "Google" : "Apple"; }

// The slash is added only when missing: "host" and "host/" both give "host/actuator/health". An
// empty base yields the bare path.
std::string joinPath(std::string base, std::string_view path) {
    if (!base.empty() && base.back() != '/') base += '/';
    return base + std::string(path);
}

// Drops the query, the fragment and trailing slashes: "host/public/config/?x=1" gives "config".
// Without any slash, npos + 1 wraps to 0 and the whole text is returned.
std::string lastPathComponent(const std::string& url) {
    auto end = url.find_first_of("?#");
    auto path = url.substr(0, end);
    while (!path.empty() && path.back() == '/') path.pop_back();
    return path.substr(path.find_last_of('/') + 1);
}

std::string genericUnavailableText() {
    return Texts::shared().lookup("The service is temporarily unavailable. Please try again later.");
}
std::string noInternetText() { return Texts::shared().lookup("No internet connection."); }

} // namespace

std::string LoginScreenState::logForm() const {
    switch (kind) {
    case Kind::idle: return "idle";
    case Kind::checkingServer: return "checkingServer";
    case Kind::serverUnavailable: return "serverUnavailable(" + message + ")";
    // A state of either sign-in kind must carry a provider, as it is dereferenced without a test.
    case Kind::signingIn: return "signingIn(" + std::string(toRaw(*provider)) + ")";
    case Kind::exchangingWithBackend: return "exchangingWithBackend(" + std::string(toRaw(*provider)) + ")";
    case Kind::failure: return "failure(" + message + ")";
    }
    return "idle";
}

// What a check found out, handed from the worker to the UI thread.
struct LoginViewModel::CheckOutcome {
    // Set before the second request goes out, so the switch to the legacy address is kept even if
    // that request throws.
    bool fellBack = false;
    // Empty when no final response arrived; the flags below then say why.
    std::optional<int> status;
    std::string body;
    bool cancelled = false;
    bool offline = false; // -1009 / -1005
    bool failed = false;  // another transport error
    std::optional<std::string> notice;
};

// The coordinator owns part of what the screen shows, so its two signals are passed on as
// `changed`. The cached config is loaded here, so links are available before the first check
// answers.
LoginViewModel::LoginViewModel(Services services)
    : s_(std::move(services)), publicConfigStore_(s_.defaults), timer_(&anchor_, s_.scheduler),
      publicConfig_(publicConfigStore_.load()) {
    authConnection_ = poster_.relay(s_.authCoordinator.stateChanged(), [this](const AuthState&) { changed.emit(); });
    noticeConnection_ = poster_.relay(s_.authCoordinator.forcedSignOutNoticeChanged(),
                                      [this](const std::optional<std::string>&) { changed.emit(); });
}

// Asks running work to stop but doesn't wait for it. The workers capture what they need without
// `this`; a running sign-in does use the coordinator, which must live longer.
LoginViewModel::~LoginViewModel() {
    if (signInStop_) signInStop_->request_stop();
    if (checkStop_) checkStop_->request_stop();
    periodic_.cancel();
}

std::string LoginViewModel::healthCheckURL() const { return joinPath(s_.apiBaseURL, "api/public/config"); }
std::string LoginViewModel::legacyHealthCheckURL() const { return joinPath(s_.apiBaseURL, "actuator/health"); }

// The exchange phase is derived, not stored: a stored signingIn reads as exchangingWithBackend
// while the coordinator is authenticating with the backend.
LoginScreenState LoginViewModel::state() const {
    if (stored_.kind == LoginScreenState::Kind::signingIn) {
        const auto auth = s_.authCoordinator.state();
        if (auth.kind == AuthState::Kind::backendAuthenticating && auth.provider)
            return LoginScreenState::exchangingWithBackend(*auth.provider);
    }
    return stored_;
}

std::optional<std::string> LoginViewModel::forcedSignOutNotice() const {
    return s_.authCoordinator.forcedSignOutNotice();
}

void LoginViewModel::setState(LoginScreenState next) {
    // An equal state emits nothing, which spares the view a redraw.
    if (next == stored_) return;
    stored_ = std::move(next);
    changed.emit();
}

// MARK: - Sign-in

void LoginViewModel::signIn(AuthProviderKind provider) {
    const auto before = state();
    if (before.isBusy()) return;
    setState(LoginScreenState::signingIn(provider));
    logger_.info("Sign-in start | provider=" + providerName(provider) + " | state_before=" + before.logForm());
    signInStop_.emplace();
    auto& auth = s_.authCoordinator;
    // The result is read from the coordinator after the call. signedOut at this point is taken as
    // a cancellation, so the screen returns to idle without an error.
    const auto finish = [this, provider] {
        signInStop_.reset();
        const auto after = s_.authCoordinator.state();
        switch (after.kind) {
        case AuthState::Kind::authenticated:
            logger_.info("Sign-in succeeded for " + providerName(provider));
            setState(LoginScreenState::idle());
            break;
        case AuthState::Kind::signedOut:
            logger_.info("Sign-in cancelled for " + providerName(provider));
            setState(LoginScreenState::idle());
            break;
        case AuthState::Kind::failure: {
            const auto text = after.failure ? after.failure->errorDescription() : std::string();
            setState(LoginScreenState::failure(text.empty() ? Texts::shared().lookup("Unable to complete sign-in.")
                                                            : text));
            logger_.error("Sign-in failed: " + (after.failure ? std::string(after.failure->what()) : text));
            break;
        }
        default:
            break;
        }
    };
    backgroundCall(
        s_.executor, poster_, generations_, "signIn",
        [&auth, provider, stop = signInStop_->get_token()] { auth.signIn(provider, stop); }, finish,
        [this, finish](const WorkError& error) {
            logger_.error("Sign-in failed: " + error.text());
            // An outcome the coordinator has reached takes precedence. Only if the state is still
            // signingIn does the error text become the failure, so the screen can't stay stuck.
            finish();
            if (stored_.kind == LoginScreenState::Kind::signingIn) setState(LoginScreenState::failure(error.text()));
        });
}

void LoginViewModel::cancelSignIn() {
    if (!signInStop_) return;
    logger_.info("Sign-in cancellation requested by user");
    // Only requests the stop; the state changes when the sign-in call returns and `finish` runs.
    signInStop_->request_stop();
}

void LoginViewModel::dismissFailure() {
    if (state().isBusy()) return;
    setState(LoginScreenState::idle());
}

void LoginViewModel::dismissForcedSignOutNotice() {
    s_.authCoordinator.dismissForcedSignOutNotice();
}

// MARK: - Server check

void LoginViewModel::checkHealth() {
    const auto before = state();
    if (before.isBusy()) return;
    // Kept for cancelCheckInFlight, which puts it back if the check is dropped.
    stateBeforeCheck_ = before;
    setState(LoginScreenState::checkingServer());
    logger_.info("Health check: starting");

    // Copied now because the worker must not read the model's members.
    const bool legacy = useLegacy_;
    const auto primary = healthCheckURL();
    const auto fallback = legacyHealthCheckURL();
    checkStop_.emplace();
    backgroundCall(
        s_.executor, poster_, generations_, "checkHealth",
        [send = s_.send, notice = s_.maintenanceNotice, logger = logger_, legacy, primary, fallback,
         stop = checkStop_->get_token()] {
            CheckOutcome out;
            const auto get = [&](const std::string& url) {
                HttpRequest request;
                request.url = url;
                request.timeout = checkTimeout;
                return send(request, stop);
            };
            const auto askNotice = [&] {
                if (notice) out.notice = notice(stop);
            };
            try {
                auto response = get(legacy ? fallback : primary);
                // Only a 404 from the primary address leads to a second request. With 404 and then
                // 200, the outcome is 200 with fellBack set; a 503 is final at once.
                if (response.statusCode == 404 && !legacy) {
                    logger.warning("Health check: " + lastPathComponent(primary) +
                                   " is 404 — falling back to the legacy endpoint");
                    out.fellBack = true;
                    response = get(fallback);
                }
                out.status = response.statusCode;
                out.body = std::move(response.body);
                if (*out.status < 200 || *out.status > 299) askNotice();
            } catch (const UrlError& e) {
                // The token is asked too, since a stopped request may end with another error code.
                if (e.code() == UrlErrorCode::cancelled || stop.stop_requested()) {
                    out.cancelled = true;
                    return out;
                }
                logger.error(std::string("Health check failed: ") + e.what());
                out.offline = e.code() == UrlErrorCode::notConnectedToInternet ||
                              e.code() == UrlErrorCode::networkConnectionLost;
                out.failed = !out.offline;
                // No notice is requested when offline, as that call would need the network as
                // well.
                if (out.failed) askNotice();
            }
            return out;
        },
        [this](CheckOutcome outcome) { applyCheck(outcome); },
        [this](const WorkError& error) {
            checkStop_.reset();
            logger_.error("Health check failed: " + error.text());
            setState(LoginScreenState::serverUnavailable(genericUnavailableText()));
            startPeriodicHealthCheck();
        });
}

void LoginViewModel::applyCheck(const CheckOutcome& outcome) {
    checkStop_.reset();
    if (outcome.cancelled) {
        // Only a stop of ours cancels, and that already put the state back.
        return;
    }
    // Later checks go straight to the legacy address and save the request that would fail.
    if (outcome.fellBack) useLegacy_ = true;
    if (outcome.status) {
        // Runs for error statuses too, before the state is set.
        applyPublicConfig(outcome.body);
        if (*outcome.status >= 200 && *outcome.status <= 299) {
            logger_.info("Health check: server reachable");
            setState(LoginScreenState::idle());
            stopPeriodicHealthCheck();
            return;
        }
        logger_.warning("Health check: unexpected status");
    }
    if (outcome.offline) setState(LoginScreenState::serverUnavailable(noInternetText()));
    else setState(LoginScreenState::serverUnavailable(outcome.notice.value_or(genericUnavailableText())));
    startPeriodicHealthCheck();
}

void LoginViewModel::applyPublicConfig(const std::string& body) {
    std::optional<PublicAppConfig> decoded;
    try {
        const auto json = nlohmann::json::parse(body);
        // contains() must come first, since operator[] on a const json needs the key to exist. A
        // body without a "links" object leaves the cached config in place.
        if (json.is_object() && json.contains("links") && json["links"].is_object())
            decoded = PublicAppConfig::decode(json);
    } catch (const std::exception&) {
        decoded.reset();
    }
    if (!decoded) {
        logger_.info("Health check: response carried no usable public config — keeping cache");
        return;
    }
    if (*decoded == publicConfig_) return;
    publicConfig_ = *decoded;
    publicConfigStore_.save(publicConfig_);
    logger_.info(std::string("Public config updated | links=") + (publicConfig_.isEmpty() ? "none" : "present"));
    changed.emit();
}

void LoginViewModel::cancelCheckInFlight() {
    if (!checkStop_) return;
    checkStop_->request_stop();
    checkStop_.reset();
    // Stopping alone isn't enough: a result may already be on its way and would overwrite the
    // state restored below.
    generations_.invalidate("checkHealth");
    // The dropped check would otherwise leave the screen checking for ever.
    setState(stateBeforeCheck_);
}

// MARK: - Network watch and rechecks

void LoginViewModel::startNetworkMonitoring() {
    if (monitoring_) return;
    monitoring_ = true;
    if (s_.network) {
        networkConnection_ =
            poster_.relay(s_.network->isConnectedChanged(), [this](const bool& connected) { handlePathUpdate(connected); });
        // The current value is read after subscribing, so a change in between isn't missed.
        handlePathUpdate(s_.network->isConnected());
    }
    logger_.info("NWPathMonitor started on login screen");
}

void LoginViewModel::stopMonitoring() {
    stopPeriodicHealthCheck();
    networkConnection_.disconnect();
    // Lets the next startNetworkMonitoring subscribe again.
    monitoring_ = false;
    cancelCheckInFlight();
}

void LoginViewModel::handlePathUpdate(bool satisfied) {
    // The old value is kept because only a change counts; a repeated report does nothing.
    const bool was = networkSatisfied_;
    if (was != satisfied) {
        networkSatisfied_ = satisfied;
        changed.emit();
    }
    if (was && !satisfied) {
        logger_.info("Network lost");
        // A busy state is left to finish and report its own result.
        if (!state().isBusy()) setState(LoginScreenState::serverUnavailable(noInternetText()));
        stopPeriodicHealthCheck();
    } else if (!was && satisfied) {
        logger_.info("Network restored — triggering health check");
        // Posted rather than called, so the check starts after the current handler has returned.
        poster_.post([this] { checkHealth(); });
    }
}

void LoginViewModel::startPeriodicHealthCheck() {
    // Keeps the running timer, so repeated failures neither stack timers nor restart the interval.
    if (periodic_.pending()) return;
    periodic_ = timer_.every(retryInterval, [this] {
        // The timer keeps ticking during a recheck or a sign-in; such ticks are skipped.
        if (state().kind != LoginScreenState::Kind::serverUnavailable || !networkSatisfied_) return;
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(retryInterval).count();
        logger_.info(std::string("Periodic health check (every ").append(std::to_string(seconds)).append("s)"));
        checkHealth();
    });
}

void LoginViewModel::stopPeriodicHealthCheck() { periodic_.cancel(); }

} // namespace kelvora::ui
