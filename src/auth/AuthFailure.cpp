/*
 * Builds the failures of sign-in and session handling and picks the user text of each. Two shared
 * builders turn a case into its sentence, one naming the provider and one without, while the
 * remaining factories take a text or a status from the caller. Each passes its result to the
 * private constructor, so case, text and extra data are set together.
 */
#include "auth/AuthFailure.h"

namespace kelvora {

std::string displayName(AuthProviderKind kind) { return kind == AuthProviderKind::apple ? "Apple" : "Google"; }

// backendExchangeFailed is the provider case that reaches the default branch. The provider is
// stored as well as named in the text, so callers need not parse it back out.
AuthFailure AuthFailure::provider(Case c, AuthProviderKind kind) {
    const std::string name = displayName(kind);
    std::string text;
    switch (c) {
    case Case::providerNotConfigured: text = name + " sign-in is not configured yet."; break;
    case Case::providerCancelled: text = name + " sign-in was cancelled."; break;
    case Case::providerTimedOut: text = name + " sign-in timed out."; break;
    case Case::callbackValidationFailed: text = name + " callback validation failed."; break;
    case Case::tokenExchangeFailed: text = name + " token exchange failed."; break;
    case Case::networkFailure: text = name + " sign-in failed because of a network error."; break;
    case Case::missingIdentityToken: text = name + " did not return a valid identity token."; break;
    default: text = "Backend session exchange failed for " + name + " sign-in."; break;
    }
    return AuthFailure(c, std::move(text), kind, std::nullopt, {});
}

// sessionRevoked is the plain case that reaches the default branch.
AuthFailure AuthFailure::plain(Case c) {
    const char* text = "";
    switch (c) {
    case Case::sessionRestoreFailed: text = "Unable to restore the persisted backend session."; break;
    case Case::sessionPersistenceFailed: text = "Unable to persist the backend session securely."; break;
    case Case::sessionExpired: text = "The persisted backend session has expired."; break;
    case Case::notAuthenticated: text = "No authenticated backend session is available."; break;
    case Case::logoutFailed: text = "Unable to sign out from the backend session."; break;
    case Case::sessionSuperseded: text = "The signed-in account changed while the request was in flight."; break;
    default: text = "The backend session was ended on the server."; break;
    }
    return AuthFailure(c, text, std::nullopt, std::nullopt, {});
}

// The message becomes both the user text and message(), so failures with different texts compare
// unequal.
AuthFailure AuthFailure::operationFailed(std::string message) {
    return AuthFailure(Case::operationFailed, message, std::nullopt, std::nullopt, message);
}

// The code here is a transport error number, while backendUnavailable keeps an HTTP status in the
// same field: check kind() before reading code().
AuthFailure AuthFailure::networkUnavailable(int urlErrorCode, std::string localizedDescription) {
    return AuthFailure(Case::networkUnavailable, localizedDescription, std::nullopt, urlErrorCode,
                       localizedDescription);
}

// A status of 503 gives a text containing "(HTTP 503)" and a code() of 503; message() stays empty.
AuthFailure AuthFailure::backendUnavailable(int statusCode) {
    return AuthFailure(Case::backendUnavailable,
                       "Server is temporarily unavailable (HTTP " + std::to_string(statusCode) +
                           "). Your data is safe locally — the app will reconnect automatically.",
                       std::nullopt, statusCode, {});
}

} // namespace kelvora
