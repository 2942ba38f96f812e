/*
 * Refreshes the backend session for all callers at once: the first caller does the work, and those
 * arriving meanwhile wait and share its result or its exception. The refresh compares the caller's
 * session with the stored one before and after the request, so a newer session is adopted and a
 * changed store is not overwritten. After a 401, refreshAfterUnauthorized also decides from the
 * failure whether the session ends. mutex_ guards the current flight and the callbacks; it is not
 * held during the request or while a callback runs.
 */
#include "auth/AuthenticatedRequestInterceptor.h"

#include "auth/AuthApiClient.h"
#include "auth/SessionStore.h"
#include "platform/http/UrlError.h"

namespace kelvora {

namespace {
constexpr double adoptionMargin = 60; // seconds a newer stored session must still be valid

std::string describeRefreshFailure(const std::exception& e) { return e.what(); }
} // namespace

// One refresh shared by its callers. The result is written before done is set under mutex_, and
// waiters read it only after seeing done. Each waiter holds a shared_ptr, so the flight survives
// flight_ being reset.
struct AuthenticatedRequestInterceptor::Flight {
    bool done = false;
    std::optional<AuthSession> session;
    std::exception_ptr error;
    std::stop_source landing; // stopped when the refresh lands: wakes the quit-time waiters
};

AuthenticatedRequestInterceptor::AuthenticatedRequestInterceptor(AuthApiClient& apiClient, SessionStore& sessionStore,
                                                                 Clock& clock, AppLogger logger)
    : apiClient_(apiClient), sessionStore_(sessionStore), clock_(clock), logger_(std::move(logger)) {}

// Asks a running backend request to stop through the token given to apiClient_.refresh; it does
// not wait for it.
AuthenticatedRequestInterceptor::~AuthenticatedRequestInterceptor() { stop_.request_stop(); }

void AuthenticatedRequestInterceptor::setOnForcedSignOut(ForcedSignOutCallback callback) {
    std::lock_guard lock(mutex_);
    onForcedSignOut_ = std::move(callback);
}

void AuthenticatedRequestInterceptor::setOnSessionRefreshed(SessionRefreshedCallback callback) {
    std::lock_guard lock(mutex_);
    onSessionRefreshed_ = std::move(callback);
}

void AuthenticatedRequestInterceptor::setOnBackendUnreachable(BackendUnreachableCallback callback) {
    std::lock_guard lock(mutex_);
    onBackendUnreachable_ = std::move(callback);
}

// Unknown exception types count as not transient.
bool AuthenticatedRequestInterceptor::isTransientNetworkError(const std::exception& error) {
    if (const auto* f = dynamic_cast<const AuthFailure*>(&error)) return f->isTransient();
    if (const auto* u = dynamic_cast<const UrlError*>(&error)) return isTransientTransportCode(u->codeValue());
    return false;
}

// A joining caller gets the outcome of the first caller's session, not of the one it passed in.
AuthSession AuthenticatedRequestInterceptor::refresh(const AuthSession& callerSession) {
    std::shared_ptr<Flight> flight;
    bool joined = false;
    {
        // Looking for a flight and creating one happen under one lock; otherwise two callers could
        // both start a refresh with the same token.
        std::lock_guard lock(mutex_);
        if (flight_) {
            flight = flight_;
            joined = true;
        } else {
            flight = flight_ = std::make_shared<Flight>();
        }
    }
    if (joined) {
        logger_.info("Waiting for in-flight refresh");
        std::unique_lock lock(mutex_);
        // The predicate covers spurious wake-ups and a flight that landed before the wait began.
        landed_.wait(lock, [&] { return flight->done; });
    } else {
        try {
            flight->session = performRefresh(callerSession);
        } catch (...) {
            // Every exception has to be caught here: if one escaped, done would stay false, and
            // both current and later callers would wait forever.
            flight->error = std::current_exception();
        }
        {
            // Marking the flight done and removing it belong in one locked step, so a new caller
            // either joins a flight that will land or starts a fresh one.
            std::lock_guard lock(mutex_);
            flight->done = true;
            flight_.reset();
        }
        landed_.notify_all();
        flight->landing.request_stop();
    }
    if (flight->error) std::rethrow_exception(flight->error);
    return *flight->session;
}

std::optional<AuthSession> AuthenticatedRequestInterceptor::loadQuietly() const {
    try {
        return sessionStore_.load();
    } catch (const std::exception&) {
        return std::nullopt; // an unreadable store counts as nothing stored
    }
}

// Runs on the refreshing thread before the flight lands, so the callback has finished before
// waiting callers return. The callback must not call refresh(): it would join its own flight and
// wait for itself.
AuthSession AuthenticatedRequestInterceptor::adopt(const AuthSession& session,
                                                   const SessionRefreshedCallback& callback) const {
    if (callback) callback(session);
    return session;
}

// Works on base, the session whose refresh token is sent: the caller's at first, or the stored one
// if that is newer but close to expiry.
AuthSession AuthenticatedRequestInterceptor::performRefresh(const AuthSession& callerSession) {
    SessionRefreshedCallback onRefreshed;
    {
        std::lock_guard lock(mutex_);
        onRefreshed = onSessionRefreshed_;
    }
    logger_.info("Starting coordinated token refresh");
    AuthSession base = callerSession;
    const auto stored = loadQuietly();
    // A different stored token means another refresh or sign-in has replaced the caller's session.
    if (stored && stored->refreshToken != callerSession.refreshToken) {
        if (stored->user.id != callerSession.user.id) {
            logger_.warning("Persisted session belongs to a different user — failing request as superseded");
            throw AuthFailure::sessionSuperseded();
        }
        // With 90 seconds left the stored session is adopted without a request; with 45 it is
        // refreshed, using its own token.
        if (stored->remainingLifetime(clock_.now()) > adoptionMargin) {
            logger_.info("Refresh skipped — caller's session is stale, adopting newer persisted session");
            return adopt(*stored, onRefreshed);
        }
        logger_.info("Caller's refresh token is stale — refreshing with persisted token instead");
        base = *stored;
    }

    try {
        const AuthSession fresh = apiClient_.refresh(base.refreshToken, base, stop_.get_token());
        // Stored only while the store still holds the session it was refreshed from: a sign-out
        // or another sign-in while the request ran must not be undone by this result.
        const bool storedAtStart = stored.has_value();
        // If a session was stored at the start and a sign-out emptied the store meanwhile, now is
        // empty and storedAtStart true, so nothing is saved. An empty store is accepted only if it
        // was empty at the start as well.
        const bool saved = sessionStore_.saveIf(fresh, [&](const std::optional<AuthSession>& now) {
            return now ? now->refreshToken == base.refreshToken : !storedAtStart;
        });
        if (!saved) {
            logger_.warning("Stored session changed while refreshing — discarding the refreshed session");
            // Caught by the handler below, which reloads the store: a live session of the same
            // user found there is still adopted, while an empty store lets this failure through.
            throw AuthFailure::notAuthenticated();
        }
        logger_.info("Token refresh succeeded for user " + fresh.user.id);
        return adopt(fresh, onRefreshed);
    } catch (const std::exception& e) {
        // Checked first, because a network error says nothing about whether the token is still
        // valid.
        if (isTransientNetworkError(e)) {
            logger_.warning("Token refresh hit transient network error — keeping session: " + describeRefreshFailure(e));
            throw;
        }
        const auto latest = loadQuietly();
        // Nothing newer is stored, so the failure concerns the current session and goes to the
        // caller.
        if (!latest || latest->refreshToken == base.refreshToken) {
            logger_.error("Token refresh failed: " + describeRefreshFailure(e));
            throw;
        }
        if (latest->user.id != base.user.id) {
            logger_.warning("Persisted session belongs to a different user — failing request as superseded");
            throw AuthFailure::sessionSuperseded();
        }
        // Any remaining lifetime is enough here, unlike the 60-second margin above: with 30
        // seconds left the session is adopted, since the alternative is to fail the request.
        if (latest->remainingLifetime(clock_.now()) > 0) {
            logger_.info("Refresh rejected but session was concurrently refreshed — adopting latest, not failing");
            return adopt(*latest, onRefreshed);
        }
        logger_.error("Token refresh failed: " + describeRefreshFailure(e));
        throw;
    }
}

// Clears the store before telling the callback. The callback is copied under the lock and called
// outside it, so it may call back into this object's setters.
void AuthenticatedRequestInterceptor::endSession(ForcedSignOutReason reason) {
    try {
        sessionStore_.clear();
    } catch (const std::exception&) {
        // the store has logged it; the sign-out goes ahead
    }
    ForcedSignOutCallback callback;
    {
        std::lock_guard lock(mutex_);
        callback = onForcedSignOut_;
    }
    if (callback) callback(reason);
}

// Rethrows in every failing case, after acting on it. Callers sharing one failed flight each pass
// through here, so the forced sign-out callback can run several times for one rejection and must
// tolerate that.
AuthSession AuthenticatedRequestInterceptor::refreshAfterUnauthorized(const AuthSession& callerSession) {
    try {
        return refresh(callerSession);
    } catch (const std::exception& e) {
        if (isTransientNetworkError(e)) {
            BackendUnreachableCallback callback;
            {
                std::lock_guard lock(mutex_);
                callback = onBackendUnreachable_;
            }
            if (callback) callback("auth refresh: " + describeRefreshFailure(e));
            throw;
        }
        const auto* failure = dynamic_cast<const AuthFailure*>(&e);
        using C = AuthFailure::Case;
        // Only three cases end the session: revoked is reported as ended on the server, expired
        // and not authenticated as expired. A superseded failure ends nothing, because the stored
        // session belongs to another user.
        if (failure && failure->kind() == C::sessionRevoked) {
            endSession(ForcedSignOutReason::endedOnServer);
        } else if (failure && (failure->kind() == C::sessionExpired || failure->kind() == C::notAuthenticated)) {
            endSession(ForcedSignOutReason::expired);
        } else if (!failure || failure->kind() != C::sessionSuperseded) {
            // Not a rejection of the session by the backend: it stays.
            logger_.warning("Token refresh failed without a rejection — keeping session: " + describeRefreshFailure(e));
        }
        throw;
    }
}

// Returns whether a refresh was in flight, not whether it landed: true also follows a wait that
// ran out. With nothing in flight it returns false at once.
bool AuthenticatedRequestInterceptor::awaitInFlightRefresh(double seconds) {
    std::shared_ptr<Flight> flight;
    {
        std::lock_guard lock(mutex_);
        if (!flight_) return false;
        flight = flight_;
    }
    const auto whole = std::to_string(static_cast<long long>(seconds));
    logger_.info("Quit requested with a refresh in flight — waiting up to " + whole + "s for it to land");
    bool landed = false;
    try {
        // Sleeps on the flight's landing token, so the end of the refresh cuts the sleep short
        // with a CancellationError. Here that exception is the good outcome, and a normal return
        // means the time ran out.
        clock_.sleepFor(std::chrono::duration_cast<Duration>(std::chrono::duration<double>(seconds)),
                        flight->landing.get_token());
    } catch (const CancellationError&) {
        landed = true;
    }
    if (landed) logger_.info("Refresh landed — proceeding with the quit");
    else logger_.info("Refresh still in flight after " + whole + "s — proceeding with the quit anyway");
    return true;
}

} // namespace kelvora
