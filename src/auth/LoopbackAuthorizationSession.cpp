#include "auth/LoopbackAuthorizationSession.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <variant>

#include "auth/AuthFailure.h"
#include "platform/http/HttpClient.h"
#include "platform/http/LoopbackRedirectListener.h"
#include "platform/http/UrlComponents.h"
#include "support/Scheduler.h"

namespace kelvora {

namespace {
constexpr const char* kStartFailed = "Unable to start the Google sign-in session.";

// The first "state" item of a URL's query, when it has one.
std::optional<std::string> stateOf(const std::string& url) {
    const auto parts = UrlComponents::parse(url);
    if (!parts) return std::nullopt;
    for (const auto& item : parts->queryItems())
        if (item.name == "state") return item.value.value_or("");
    return std::nullopt;
}
} // namespace

// The one result of a wait: the first to arrive wins, the others change nothing.
struct LoopbackAuthorizationSession::State {
    std::mutex mutex;
    std::condition_variable cv;
    std::optional<std::variant<std::string, AuthFailure>> result;

    void finish(std::variant<std::string, AuthFailure> value) {
        {
            std::lock_guard lock(mutex);
            if (result) return;
            result = std::move(value);
        }
        cv.notify_all();
    }
};

LoopbackAuthorizationSession::LoopbackAuthorizationSession(Clock& clock, Opener opener)
    : clock_(clock), opener_(std::move(opener)), state_(std::make_shared<State>()) {
    try {
        listener_ = std::make_unique<LoopbackRedirectListener>(std::string(callbackPath));
    } catch (const std::exception&) {
        throw AuthFailure::operationFailed(kStartFailed);
    }
}

LoopbackAuthorizationSession::~LoopbackAuthorizationSession() = default;

std::string LoopbackAuthorizationSession::redirectURI() const {
    return "http://127.0.0.1:" + std::to_string(listener_->port()) + std::string(callbackPath);
}

std::string LoopbackAuthorizationSession::begin(const std::string& authorizationURL, Duration timeout,
                                                std::stop_token stop) {
    if (stop.stop_requested()) throw AuthFailure::providerCancelled(AuthProviderKind::google);
    auto state = state_;
    const int port = listener_->port();

    // Armed before the page opens: the time-out runs from here.
    Scheduler scheduler(clock_);
    auto timeoutWork =
        scheduler.after(timeout, [state] { state->finish(AuthFailure::providerTimedOut(AuthProviderKind::google)); });
    scheduler.runDue();
    std::stop_callback onStop(stop, [state] { state->finish(AuthFailure::providerCancelled(AuthProviderKind::google)); });

    // The address is the listener's own: a Host header is whatever the sender wrote.
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    // Any local process can reach the listener: only the answer to this sign-in ends the wait.
    const auto expectedState = stateOf(authorizationURL);
    listener_->start([state, base](const LoopbackRedirectListener::Request& request) { state->finish(base + request.target); },
                     [base, expectedState](const LoopbackRedirectListener::Request& request) {
                         return !expectedState || stateOf(base + request.target) == expectedState;
                     });

    bool alreadyOver = false;
    {
        std::lock_guard lock(state->mutex);
        alreadyOver = state->result.has_value();
    }
    if (!alreadyOver) {
        try {
            opener_(authorizationURL, redirectURI(), stop);
        } catch (...) {
            state->finish(AuthFailure::operationFailed(kStartFailed));
        }
    }

    std::unique_lock lock(state->mutex);
    state->cv.wait(lock, [&] { return state->result.has_value(); });
    auto result = *state->result;
    lock.unlock();

    timeoutWork.cancel();
    listener_->close();
    if (auto* failure = std::get_if<AuthFailure>(&result)) throw *failure;
    return std::get<std::string>(result);
}

LoopbackAuthorizationSession::Opener LoopbackAuthorizationSession::systemBrowser(
    std::function<void(const std::string&)> open) {
    return [open = std::move(open)](const std::string& url, const std::string&, std::stop_token) { open(url); };
}

LoopbackAuthorizationSession::Opener LoopbackAuthorizationSession::developmentSignIn(HttpClient& http) {
    return [&http](const std::string& url, const std::string& redirectURI, std::stop_token stop) {
        HttpRequest authorize;
        authorize.url = url;
        authorize.timeout = std::chrono::seconds(30);
        const auto answer = http.send(authorize, stop);
        const auto location = answer.header("Location");
        if (answer.statusCode < 300 || answer.statusCode > 399 || !location)
            throw std::runtime_error("The identity provider did not redirect.");
        // Only ever to our own listener, never elsewhere.
        if (*location != redirectURI && !location->starts_with(redirectURI + "?"))
            throw std::runtime_error("The identity provider redirected elsewhere.");
        HttpRequest callback;
        callback.url = *location;
        callback.timeout = std::chrono::seconds(30);
        http.send(callback, stop);
    };
}

} // namespace kelvora
