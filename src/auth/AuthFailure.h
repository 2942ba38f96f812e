/*
 * Defines the exception through which sign-in and session code reports a failure, with a case to
 * branch on and a text to show. A failure is made by a named static factory, then thrown or kept
 * in a state, and the receiver reads the case to decide whether the session stays. The factory
 * used determines which of provider, code and message are filled; the others stay empty.
 */
#pragma once

#include <optional>
#include <string>

#include "config/AuthProviderKind.h"
#include "support/KelvoraError.h"

namespace kelvora {

// "Google" or "Apple": the provider's name as the user sees it.
std::string displayName(AuthProviderKind kind);

// A failure of sign-in or of the handling of the backend session; what() is the user text.
class AuthFailure : public KelvoraError {
public:
    // The first eight cases belong to a provider. networkFailure is one of them and does not count
    // as transient, unlike networkUnavailable. A new case needs its own label in the matching
    // switch of AuthFailure.cpp, because the default branches there accept it silently with
    // another case's text.
    enum class Case {
        providerNotConfigured,
        providerCancelled,
        providerTimedOut,
        callbackValidationFailed,
        tokenExchangeFailed,
        networkFailure,
        missingIdentityToken,
        backendExchangeFailed,
        operationFailed,
        networkUnavailable,
        backendUnavailable,
        sessionRestoreFailed,
        sessionPersistenceFailed,
        sessionExpired,
        notAuthenticated,
        logoutFailed,
        sessionSuperseded,
        sessionRevoked,
    };

    // The provider factories forward to the private static provider(Case, kind), an overload of
    // the public accessor provider() that takes no argument.
    static AuthFailure providerNotConfigured(AuthProviderKind kind) { return provider(Case::providerNotConfigured, kind); }
    static AuthFailure providerCancelled(AuthProviderKind kind) { return provider(Case::providerCancelled, kind); }
    static AuthFailure providerTimedOut(AuthProviderKind kind) { return provider(Case::providerTimedOut, kind); }
    static AuthFailure callbackValidationFailed(AuthProviderKind kind) { return provider(Case::callbackValidationFailed, kind); }
    static AuthFailure tokenExchangeFailed(AuthProviderKind kind) { return provider(Case::tokenExchangeFailed, kind); }
    static AuthFailure networkFailure(AuthProviderKind kind) { return provider(Case::networkFailure, kind); }
    static AuthFailure missingIdentityToken(AuthProviderKind kind) { return provider(Case::missingIdentityToken, kind); }
    static AuthFailure backendExchangeFailed(AuthProviderKind kind) { return provider(Case::backendExchangeFailed, kind); }
    static AuthFailure operationFailed(std::string message);
    static AuthFailure networkUnavailable(int urlErrorCode, std::string localizedDescription);
    static AuthFailure backendUnavailable(int statusCode);
    // Plain failures carry no provider, code or message, so two of the same case are equal.
    static AuthFailure sessionRestoreFailed() { return plain(Case::sessionRestoreFailed); }
    static AuthFailure sessionPersistenceFailed() { return plain(Case::sessionPersistenceFailed); }
    static AuthFailure sessionExpired() { return plain(Case::sessionExpired); }
    static AuthFailure notAuthenticated() { return plain(Case::notAuthenticated); }
    static AuthFailure logoutFailed() { return plain(Case::logoutFailed); }
    static AuthFailure sessionSuperseded() { return plain(Case::sessionSuperseded); }
    static AuthFailure sessionRevoked() { return plain(Case::sessionRevoked); }

    Case kind() const noexcept { return case_; }
    const std::string& errorDescription() const noexcept { return description(); }
    // The provider of the eight provider cases.
    std::optional<AuthProviderKind> provider() const { return provider_; }
    // The URL error code of networkUnavailable, the status of backendUnavailable.
    std::optional<int> code() const { return code_; }
    // The text of operationFailed and networkUnavailable.
    const std::string& message() const { return message_; }

    // Transient trouble (networkUnavailable, backendUnavailable) never ends a session.
    bool isTransient() const { return case_ == Case::networkUnavailable || case_ == Case::backendUnavailable; }

    // The user text needs no comparison, as the compared fields determine it:
    // backendUnavailable(502) and backendUnavailable(503) differ in code_, two operationFailed
    // values in message_.
    friend bool operator==(const AuthFailure& a, const AuthFailure& b) {
        return a.case_ == b.case_ && a.provider_ == b.provider_ && a.code_ == b.code_ && a.message_ == b.message_;
    }

private:
    // Private, so a case cannot be paired with a foreign text or lack its provider. The
    // description moves into the base class and the message into this one; they are separate
    // strings even when a factory passes the same text for both.
    AuthFailure(Case c, std::string description, std::optional<AuthProviderKind> kind, std::optional<int> code,
                std::string message)
        : KelvoraError(std::move(description)), case_(c), provider_(kind), code_(code), message_(std::move(message)) {}
    static AuthFailure provider(Case c, AuthProviderKind kind);
    static AuthFailure plain(Case c);

    Case case_;
    std::optional<AuthProviderKind> provider_;
    std::optional<int> code_;
    std::string message_;
};

} // namespace kelvora
