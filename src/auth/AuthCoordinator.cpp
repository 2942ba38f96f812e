/*
 * Owns the authentication state and moves it through start-up, sign-in, refresh and sign-out. The
 * provider's result goes to the backend client, the session it returns to the store, and only then
 * into the published state. Sign-in and both kinds of sign-out raise epoch_; a refresh notes the
 * value at its start and drops its result if it has changed, so slow network replies can't
 * overwrite a newer decision. stateMutex_ guards the state, mutex_ the hooks and the last refresh
 * time, and startupMutex_ the flag that callers wait on. Hooks and network calls run with none of
 * these locks held.
 */
#include "auth/AuthCoordinator.h"

#include <iostream>

#include "auth/AccessTokenClaims.h"
#include "auth/AuthApiClient.h"
#include "auth/SessionStore.h"
#include "auth/SignOutMarker.h"
#include "config/AppSettings.h"

namespace kelvora {

namespace {
// Both limits belong to silentRefresh: how long ago a refresh still counts as recent, and how many
// seconds of lifetime must remain for it to be skipped.
constexpr auto recentRefreshWindow = std::chrono::seconds(300);
constexpr double remainingValidityMargin = 120;

std::string describe(const std::exception& e) { return e.what(); }
} // namespace

AuthCoordinator::AuthCoordinator(Services services, AppLogger logger)
    : s_(std::move(services)), logger_(std::move(logger)) {}

// The start-up thread uses this object, so it must have ended before the members are destroyed.
// The stop request comes first to shorten the join.
AuthCoordinator::~AuthCoordinator() {
    startupRefresh_.request_stop();
    if (startupRefresh_.joinable()) startupRefresh_.join();
}

std::string AuthCoordinator::noticeText(ForcedSignOutReason reason) {
    return reason == ForcedSignOutReason::expired
               ? "Your session expired and could not be renewed, so you were signed out. Please sign in again."
               : "Your session was ended on the server. Please sign in again.";
}

// Returns a copy, so callers work on a snapshot that may be outdated by the time they act.
// Decisions that must hold at the moment of change belong in setState's predicate.
AuthState AuthCoordinator::state() const {
    std::lock_guard lock(stateMutex_);
    return state_;
}

// The predicate and the assignment share one lock, so nothing can change the state between test
// and change. The predicate must therefore not call state() or holdsUser, which take the same
// mutex. False means refused; an equal state gives true without a notification.
bool AuthCoordinator::setState(AuthState next, const std::function<bool(const AuthState&)>& allowed) {
    {
        std::lock_guard lock(stateMutex_);
        if (allowed && !allowed(state_)) return false;
        if (state_ == next) return true;
        state_ = next;
    }
    // Emitted after the lock is released, so a subscriber can call state() from its handler.
    stateChanged_.emit(next);
    return true;
}

void AuthCoordinator::setOnWillSignOut(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    onWillSignOut_ = std::move(hook);
}

void AuthCoordinator::setOnSignOutProgress(std::function<void(SignOutCleanupStep)> callback) {
    std::lock_guard lock(mutex_);
    onSignOutProgress_ = std::move(callback);
}

// Hands out a copy, so the callback can be run without holding mutex_.
std::function<void(SignOutCleanupStep)> AuthCoordinator::onSignOutProgress() const {
    std::lock_guard lock(mutex_);
    return onSignOutProgress_;
}

void AuthCoordinator::clearStoreQuietly() {
    try {
        // The order matters: if clearing the store throws, the marker is not touched. One that was
        // set then survives, and the next bootstrap tries the deletion again.
        s_.sessionStore.clear();
        if (s_.signOutMarker) s_.signOutMarker->clear();
    } catch (const std::exception&) {
        // the store has logged it; signing out goes ahead
    }
}

// Only asks for a stop and does not wait. The thread may still be inside a network call, which is
// why its result is checked against the epoch afterwards.
void AuthCoordinator::cancelStartupRefresh() { startupRefresh_.request_stop(); }

// Joins the thread, so it must not be called from the start-up refresh itself. awaitStartupRefresh
// waits on the flag instead and can be given up.
void AuthCoordinator::waitForStartupRefresh() {
    if (startupRefresh_.joinable()) startupRefresh_.join();
}

void AuthCoordinator::markStartupRunning(bool running) {
    {
        std::lock_guard lock(startupMutex_);
        startupRunning_ = running;
    }
    // The flag is changed under the mutex before this, so a waiter can't miss the change between
    // its test and its sleep.
    startupEnded_.notify_all();
}

void AuthCoordinator::awaitStartupRefresh(std::stop_token stop) {
    std::unique_lock lock(startupMutex_);
    // Returns when the refresh has ended or when stop is requested. The caller isn't told which,
    // so it must look at its own token.
    startupEnded_.wait(lock, stop, [this] { return !startupRunning_; });
}

// ---- Start-up -------------------------------------------------------------------------

void AuthCoordinator::bootstrap() {
    {
        std::lock_guard lock(mutex_);
        // Test and set happen under one lock, so of two simultaneous calls only one restores the
        // session.
        if (hasBootstrapped_.get()) return;
        hasBootstrapped_.set(true);
    }
    setState(AuthState::restoringSession());
    logger_.info("Bootstrap: restoring session");
    // Taken before the store is read and the credential is checked, so a sign-in during either
    // step is noticed below.
    const auto startEpoch = epoch();
    if (s_.signOutMarker && s_.signOutMarker->isSet()) {
        logger_.warning("Bootstrap: an earlier sign-out did not finish — deleting the stored session");
        // Without this step a session the user has already signed out of would be restored.
        clearStoreQuietly();
        setState(AuthState::signedOut());
        return;
    }
    std::optional<AuthSession> restored;
    try {
        restored = s_.sessionStore.load();
    } catch (const std::exception& e) {
        logger_.error("Bootstrap: session restore failed: " + describe(e));
        setState(AuthState::signedOut());
        return;
    }
    if (!restored) {
        logger_.info("Bootstrap: no persisted session");
        setState(AuthState::signedOut());
        return;
    }
    // Asked only when an Apple user is remembered. Without a credential callback the answer is
    // unknown, which keeps the session, as do authorized and transferred; only revoked and
    // notFound delete it.
    if (const auto userID = s_.appleProvider.rememberedUserID()) {
        const auto answer = s_.appleCredentialState ? s_.appleCredentialState(*userID) : AppleCredentialState::unknown;
        switch (answer) {
        case AppleCredentialState::revoked:
        case AppleCredentialState::notFound:
            logger_.info(answer == AppleCredentialState::revoked ? "Bootstrap: Apple credential revoked, signing out"
                                                                  : "Bootstrap: Apple credential not found, signing out");
            clearStoreQuietly();
            s_.appleProvider.forgetRememberedUser();
            setState(AuthState::signedOut());
            return;
        case AppleCredentialState::authorized: logger_.info("Bootstrap: Apple credential still authorized"); break;
        case AppleCredentialState::transferred:
            logger_.info("Bootstrap: Apple credential transferred (treating as valid)");
            break;
        case AppleCredentialState::unknown: break;
        }
    }
    // A sign-in that started meanwhile owns the state now.
    // Marked before the state is published, so whoever sees the restored session can await the refresh.
    markStartupRunning(true);
    // A sign-in raises the epoch before it sets its own state. Either the raised value is seen
    // here and the restored session is refused, or the sign-in's state change follows and replaces
    // it.
    if (!setState(AuthState::authenticated(*restored), [&](const AuthState&) { return epoch() == startEpoch; })) {
        // No thread will be started on this path, so the flag has to be lowered here or
        // awaitStartupRefresh would wait on.
        markStartupRunning(false);
        return;
    }
    logger_.info("Bootstrap: entered with cached session — refreshing in background");
    // The session is captured by value, because the local one is gone when bootstrap returns while
    // the thread still runs. The user can work with the cached session meanwhile.
    startupRefresh_ = std::jthread([this, session = *restored](std::stop_token stop) {
        startupRefresh(stop, session);
        markStartupRunning(false);
    });
}

// Runs on the start-up thread. A rejection signs the user out, while an unreachable backend leaves
// the cached session in use.
void AuthCoordinator::startupRefresh(std::stop_token stop, AuthSession restored) {
    logger_.info("Bootstrap: refreshing session against backend");
    const auto startEpoch = epoch();
    // Used at the moment of saving: a stop request, a new epoch or another user in the state keeps
    // the fresh session out of the store.
    const auto stillCurrent = [&](const AuthSession& fresh) {
        return !stop.stop_requested() && epoch() == startEpoch && holdsUser(fresh.user.id);
    };
    const auto result = runRefreshStep(restored, true, stillCurrent);
    switch (result.outcome) {
    case Outcome::succeeded:
        logger_.info("Bootstrap: refresh succeeded");
        // Checked again because the state can change between saving and this line, and because a
        // shared refresh never consults stillCurrent.
        if (stop.stop_requested() || epoch() != startEpoch || !adoptIfCurrent(*result.session))
            logger_.info("Bootstrap: state changed mid-refresh, discarding refreshed session");
        break;
    case Outcome::discarded:
        logger_.info("Bootstrap: state changed mid-refresh, discarding refreshed session");
        break;
    case Outcome::rejectedExpired:
        logger_.error("Bootstrap: backend rejected refresh token (401/TOKEN_EXPIRED) — signing out");
        // A late rejection of the old token must not sign out an account that has signed in since.
        if (!stop.stop_requested() && epoch() == startEpoch) handleForcedSignOut(ForcedSignOutReason::expired);
        break;
    case Outcome::rejectedRevoked:
        logger_.error("Bootstrap: backend no longer knows this session (401/TOKEN_INVALID) — signing out");
        if (!stop.stop_requested() && epoch() == startEpoch) handleForcedSignOut(ForcedSignOutReason::endedOnServer);
        break;
    case Outcome::unavailable:
        logger_.warning("Bootstrap: refresh unavailable (" + result.failureText +
                        ") — keeping cached session and continuing offline");
        break;
    }
}

// ---- Sign-in and sign-out -----------------------------------------------------------------

void AuthCoordinator::signIn(AuthProviderKind kind, std::stop_token stop) {
    {
        std::lock_guard lock(mutex_);
        // A second call returns at once and leaves the running sign-in alone. Each exit after this
        // point must lower the flag, or later sign-ins would be ignored.
        if (isSigningIn_.get()) {
            logger_.info("Sign-in already in progress, ignoring");
            return;
        }
        isSigningIn_.set(true);
    }
    // Raised before anything else changes, so refreshes already under way see that their result is
    // out of date.
    ++epoch_;
    AuthProvider& provider = kind == AuthProviderKind::apple ? static_cast<AuthProvider&>(s_.appleProvider)
                                                             : s_.googleProvider;
    notice_.set(std::nullopt);
    cancelStartupRefresh();
    setState(AuthState::providerAuthenticating(provider.kind()));
    logger_.info("Sign-in: starting provider auth for " + displayName(kind));

    // Shared by the provider and the exchange step. A cancelled provider or a stop request ends
    // quietly in signedOut; otherwise an AuthFailure is shown as it is, and any other exception
    // becomes a general operationFailed so that its text does not reach the user.
    const auto fail = [&](std::exception_ptr error) {
        isSigningIn_.set(false);
        try {
            std::rethrow_exception(error);
        } catch (const AuthFailure& f) {
            if (f.kind() == AuthFailure::Case::providerCancelled) {
                logger_.info("Sign-in: provider cancelled");
                setState(AuthState::signedOut());
            } else if (stop.stop_requested()) {
                logger_.info("Sign-in: cancelled by user mid-flight");
                setState(AuthState::signedOut());
            } else {
                setState(AuthState::failed(f));
            }
        } catch (...) {
            if (stop.stop_requested()) {
                logger_.info("Sign-in: cancelled by user mid-flight");
                setState(AuthState::signedOut());
            } else {
                setState(AuthState::failed(AuthFailure::operationFailed("Unable to complete sign-in.")));
            }
        }
    };

    ProviderAuthResult result;
    try {
        result = provider.authenticate(stop);
    } catch (...) {
        fail(std::current_exception());
        return;
    }
    setState(AuthState::backendAuthenticating(kind));
    logger_.info("Sign-in: provider auth succeeded, exchanging with backend");
    AuthSession session;
    try {
        session = s_.apiClient.exchange(result, s_.deviceName, stop);
    } catch (...) {
        fail(std::current_exception());
        return;
    }
    try {
        // Saved before the state is published: if the store refuses, the user sees
        // sessionPersistenceFailed instead of a sign-in that would be lost at the next start.
        s_.sessionStore.save(session);
        // The new account's session replaced whatever an unfinished sign-out left behind.
        if (s_.signOutMarker) s_.signOutMarker->clear();
    } catch (const std::exception&) {
        logger_.error("Sign-in: session persistence failed");
        isSigningIn_.set(false);
        setState(AuthState::failed(AuthFailure::sessionPersistenceFailed()));
        return;
    }
    logger_.info("Sign-in: authenticated as user " + session.user.id);
    if (hasSuperAdminRole(session.accessToken)) std::cout << "[SECURITY] 👑 SUPER_ADMIN logged in successfully!\n";
    s_.settings.lastAuthProvider.set(kind);
    s_.settings.defaults().setString(s_.settings.lastAuthProvider.key(), toRaw(kind));
    // Lowered before the state is published, so a subscriber that reacts to authenticated no
    // longer finds a sign-in in progress.
    isSigningIn_.set(false);
    setState(AuthState::authenticated(std::move(session)));
}

void AuthCoordinator::handleForcedSignOut(ForcedSignOutReason reason) {
    // Several requests can meet the same rejection; once the first has signed the user out, the
    // others stop here and don't run the hook or set the notice again.
    if (state().kind == AuthState::Kind::signedOut) {
        logger_.info("Forced sign-out ignored — already signed out");
        return;
    }
    ++epoch_;
    logger_.info("Forced sign-out triggered by interceptor (reason: " + std::string(toRaw(reason)) + ")");
    std::function<void()> hook;
    {
        std::lock_guard lock(mutex_);
        hook = onWillSignOut_;
    }
    // Runs on a copy outside the lock, so the hook can call the setters without deadlock, and
    // before clearing, while the stored session is still there.
    if (hook) hook();
    clearStoreQuietly();
    s_.appleProvider.forgetRememberedUser();
    // Set before signedOut is published, so a subscriber to that state already finds the text that
    // explains it.
    notice_.set(noticeText(reason));
    {
        std::lock_guard lock(mutex_);
        lastSuccessfulRefresh_.reset();
    }
    setState(AuthState::signedOut());
}

void AuthCoordinator::signOut() {
    // Copied first, because the tokens are needed for the backend logout after the local state has
    // been wiped. Any state other than authenticated leaves nothing to send.
    const auto current = state();
    const std::optional<AuthSession> remembered =
        current.kind == AuthState::Kind::authenticated ? current.session : std::nullopt;
    // From here on a running refresh can neither save nor publish its result as current.
    ++epoch_;
    logger_.info("Sign-out requested");
    std::function<void()> hook;
    {
        std::lock_guard lock(mutex_);
        hook = onWillSignOut_;
    }
    if (hook) hook();
    cancelStartupRefresh();
    clearStoreQuietly();
    s_.appleProvider.forgetRememberedUser();
    s_.settings.resetToDefaults(false);
    notice_.set(std::nullopt);
    {
        std::lock_guard lock(mutex_);
        lastSuccessfulRefresh_.reset();
    }
    // Published before the network call, so a slow or unreachable backend does not delay the local
    // sign-out.
    setState(AuthState::signedOut());
    if (!remembered) return;
    try {
        s_.apiClient.logout(remembered->accessToken, remembered->refreshToken);
        // A failed logout is only logged; the user stays signed out locally either way.
        logger_.info("Backend logout succeeded");
    } catch (const std::exception& e) {
        logger_.error("Backend logout failed (local session already cleared): " + describe(e));
    }
}

// ---- Refresh ------------------------------------------------------------------------------

bool AuthCoordinator::holdsUser(const std::string& userId) const {
    // Needs the authenticated state, so it is false during refreshingSession even for the same
    // user.
    const auto s = state();
    return s.kind == AuthState::Kind::authenticated && s.session && s.session->user.id == userId;
}

bool AuthCoordinator::adoptIfCurrent(const AuthSession& session) {
    // Compares with the state passed in, since holdsUser would lock stateMutex_ a second time. A
    // session for another user, or one arriving after sign-out, is refused.
    const bool adopted = setState(AuthState::authenticated(session), [&](const AuthState& s) {
        return s.kind == AuthState::Kind::authenticated && s.session && s.session->user.id == session.user.id;
    });
    if (adopted) {
        // Recorded only after adoption, so a discarded session can't make silentRefresh believe
        // the token is recent.
        std::lock_guard lock(mutex_);
        lastSuccessfulRefresh_ = s_.clock.now();
    }
    return adopted;
}

// The step shared by all three refresh paths. It doesn't touch the published state and turns
// standard exceptions into an Outcome, leaving each caller to decide what a rejection means for
// it.
AuthCoordinator::StepResult AuthCoordinator::runRefreshStep(const AuthSession& current, bool fromStartup,
                                                            const std::function<bool(const AuthSession&)>& stillCurrent) {
    try {
        // With a shared refresh configured, the loading, saving and stillCurrent check below are
        // all skipped, so callers must check the epoch themselves.
        if (s_.sharedRefresh) return {Outcome::succeeded, s_.sharedRefresh(current), {}};
        AuthSession base = current;
        bool baseStored = fromStartup; // the restored session came from the store
        if (!fromStartup) {
            try {
                if (auto stored = s_.sessionStore.load()) {
                    // The stored session is preferred to the one in memory, so a token renewed in
                    // the store meanwhile is used instead of the older copy.
                    base = *stored;
                    baseStored = true;
                }
            } catch (const std::exception&) {
                // counts as nothing stored
            }
        }
        // The base is passed as the previous session too, so a reply without user or memberships
        // can take them from it.
        const AuthSession fresh = s_.apiClient.refresh(base.refreshToken, base);
        // Stored only when the state still wants it and the store still holds its base: a
        // sign-out or another account's sign-in meanwhile wins.
        const bool saved = s_.sessionStore.saveIf(fresh, [&](const std::optional<AuthSession>& stored) {
            if (!stillCurrent(fresh)) return false;
            // If the base held token r1 and the store now holds r2, someone else has saved and
            // this result is dropped. If the base was stored and the store is now empty, it was
            // cleared meanwhile, so nothing is written back. An empty store is accepted only when
            // nothing was stored at the start.
            return stored ? stored->refreshToken == base.refreshToken : !baseStored;
        });
        if (!saved) return {Outcome::discarded, std::nullopt, {}};
        return {Outcome::succeeded, fresh, {}};
    } catch (const AuthFailure& f) {
        // Only these two cases end a session. Every other AuthFailure, including notAuthenticated
        // from a 403, counts as unavailable and keeps it.
        if (f.kind() == AuthFailure::Case::sessionExpired) return {Outcome::rejectedExpired, std::nullopt, f.what()};
        if (f.kind() == AuthFailure::Case::sessionRevoked) return {Outcome::rejectedRevoked, std::nullopt, f.what()};
        return {Outcome::unavailable, std::nullopt, f.what()};
    } catch (const std::exception& e) {
        return {Outcome::unavailable, std::nullopt, describe(e)};
    }
}

void AuthCoordinator::refreshSession() {
    AuthSession current;
    // The session is copied inside the predicate, under the same lock as the change, so it is
    // exactly the one being replaced and can be put back if the backend is unavailable.
    const bool started = setState(AuthState::refreshingSession(), [&](const AuthState& s) {
        if (s.kind != AuthState::Kind::authenticated || !s.session) return false;
        current = *s.session;
        return true;
    });
    if (!started) {
        setState(AuthState::failed(AuthFailure::notAuthenticated()));
        return;
    }
    logger_.info("Refreshing session");
    const auto startEpoch = epoch();
    // Compares with the copied user because the state is refreshingSession now and holdsUser would
    // be false.
    const auto stillCurrent = [&](const AuthSession& fresh) {
        return epoch() == startEpoch && fresh.user.id == current.user.id;
    };
    const auto result = runRefreshStep(current, false, stillCurrent);
    // A sign-out or sign-in while the refresh ran owns the state: the result is dropped.
    if (epoch() != startEpoch || result.outcome == Outcome::discarded) {
        logger_.info("Refresh finished after the session changed, discarding its result");
        return;
    }
    // Repeats the epoch test inside setState, as a sign-out may come between the check above and
    // the change below.
    const auto ours = [&](const AuthState&) { return epoch() == startEpoch; };
    switch (result.outcome) {
    case Outcome::succeeded:
        // Matters for a shared refresh, which can return any user; on the store path stillCurrent
        // has already refused another one.
        if (result.session->user.id != current.user.id) {
            logger_.info("Refresh finished after the session changed, discarding its result");
            setState(AuthState::authenticated(current), ours);
            return;
        }
        logger_.info("Refresh succeeded");
        {
            std::lock_guard lock(mutex_);
            lastSuccessfulRefresh_ = s_.clock.now();
        }
        setState(AuthState::authenticated(*result.session), ours);
        break;
    case Outcome::rejectedExpired:
    case Outcome::rejectedRevoked:
        logger_.error("Refresh rejected by backend (401), clearing session");
        clearStoreQuietly();
        setState(AuthState::signedOut(), ours);
        break;
    default:
        logger_.warning("Refresh unavailable (" + result.failureText + ") — keeping cached session");
        // Covers unavailable: the copied session goes back, so being offline does not sign the
        // user out.
        setState(AuthState::authenticated(current), ours);
        break;
    }
}

// Renews the session without leaving the authenticated state, so subscribers see no intermediate
// step. force skips only the age test; without an authenticated session nothing happens.
void AuthCoordinator::silentRefresh(bool force) {
    const auto s = state();
    if (s.kind != AuthState::Kind::authenticated || !s.session) return;
    if (!force) {
        const auto now = s_.clock.now();
        std::optional<TimePoint> last;
        {
            std::lock_guard lock(mutex_);
            last = lastSuccessfulRefresh_;
        }
        // Both conditions must hold for a skip. A refresh 200 s ago with 600 s left is skipped;
        // with 100 s left, or after exactly 300 s, it runs. Without a recorded refresh it runs as
        // well.
        if (last && now - *last < recentRefreshWindow && s.session->remainingLifetime(now) > remainingValidityMargin) {
            const auto age = std::chrono::duration_cast<std::chrono::seconds>(now - *last).count();
            logger_.debug("silent refresh skipped — token is " + std::to_string(age) + " s old");
            return;
        }
    }
    logger_.info("Silent refresh: starting");
    const auto startEpoch = epoch();
    const auto stillCurrent = [&](const AuthSession& fresh) {
        return epoch() == startEpoch && holdsUser(fresh.user.id);
    };
    const auto result = runRefreshStep(*s.session, false, stillCurrent);
    switch (result.outcome) {
    case Outcome::succeeded:
        // The epoch catches a sign-in or sign-out, and adoptIfCurrent then tests the user under
        // the state lock, closing the gap between the two checks.
        if (epoch() == startEpoch && adoptIfCurrent(*result.session)) logger_.info("Silent refresh: succeeded");
        else logger_.info("Silent refresh: state changed mid-flight, discarding refreshed session");
        break;
    case Outcome::discarded:
        logger_.info("Silent refresh: state changed mid-flight, discarding refreshed session");
        break;
    case Outcome::rejectedExpired:
    case Outcome::rejectedRevoked:
        logger_.error("Silent refresh rejected by backend (authoritative 401) — signing out");
        // The reason selects the notice the user reads: ended on the server for a revoked session,
        // expired otherwise.
        if (epoch() == startEpoch)
            handleForcedSignOut(result.outcome == Outcome::rejectedRevoked ? ForcedSignOutReason::endedOnServer
                                                                           : ForcedSignOutReason::expired);
        break;
    case Outcome::unavailable:
        logger_.warning("Silent refresh failed: " + result.failureText + " — keeping cached session");
        break;
    }
}

// Entry for a session renewed elsewhere. It is not saved here, and it is silently ignored unless
// the same user is authenticated at that moment.
void AuthCoordinator::adoptRefreshedSession(const AuthSession& session) { adoptIfCurrent(session); }

} // namespace kelvora
