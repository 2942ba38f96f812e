#pragma once

#include <array>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "auth/AuthFailure.h"
#include "config/AuthProviderKind.h"
#include "support/Clock.h"

namespace kelvora {

// Why the session ended without the user asking.
enum class ForcedSignOutReason { expired, endedOnServer };

template <>
struct RawEnumTraits<ForcedSignOutReason> {
    static constexpr std::array values{
        std::pair{ForcedSignOutReason::expired, std::string_view("expired")},
        std::pair{ForcedSignOutReason::endedOnServer, std::string_view("endedOnServer")},
    };
};

// What a sign-in provider hands back.
struct ProviderAuthResult {
    AuthProviderKind provider = AuthProviderKind::google;
    std::string idToken;
    std::optional<std::string> accessToken;
    std::optional<std::string> refreshToken;
    std::optional<std::int64_t> expiresIn;
    std::optional<std::vector<std::string>> grantedScopes;
    std::optional<std::string> providerUserID;
    std::optional<std::string> email;
    std::optional<std::string> authorizationCode;
    std::optional<std::string> displayName;

    friend bool operator==(const ProviderAuthResult&, const ProviderAuthResult&) = default;
};

struct AuthUser {
    std::string id;
    std::optional<std::string> email;
    std::optional<std::string> displayName;

    friend bool operator==(const AuthUser&, const AuthUser&) = default;
};

struct AuthMembership {
    std::string organizationId;
    std::optional<std::string> organizationType;
    std::optional<std::string> role;

    friend bool operator==(const AuthMembership&, const AuthMembership&) = default;
};

// The backend session. `issuedAt` is kept to the microsecond, the precision its stored form
// (seconds since 2001-01-01 as a double) carries back exactly.
struct AuthSession {
    std::string accessToken;
    std::string refreshToken;
    double expiresIn = 0;
    TimePoint issuedAt{};
    AuthUser user;
    std::vector<AuthMembership> memberships;

    TimePoint expiresAt() const {
        return issuedAt + std::chrono::duration_cast<TimePoint::duration>(std::chrono::duration<double>(expiresIn));
    }
    // Seconds from `now` to the expiry (negative once expired).
    double remainingLifetime(TimePoint now) const { return std::chrono::duration<double>(expiresAt() - now).count(); }

    friend bool operator==(const AuthSession&, const AuthSession&) = default;
};

// An instant as a session stamps it: cut to the microsecond.
TimePoint sessionInstant(TimePoint t);

// The stored JSON document of a session ("issuedAt" in seconds since 2001-01-01 UTC).
std::string encodeAuthSession(const AuthSession& session);
// Throws DecodingError when a required key is missing, null or of another type.
AuthSession decodeAuthSession(std::string_view json);

// The observable sign-in state.
struct AuthState {
    enum class Kind {
        idle,
        restoringSession,
        providerAuthenticating,
        backendAuthenticating,
        authenticated,
        refreshingSession,
        signedOut,
        failure,
    };

    Kind kind = Kind::idle;
    std::optional<AuthProviderKind> provider; // providerAuthenticating, backendAuthenticating
    std::optional<AuthSession> session;       // authenticated
    std::optional<AuthFailure> failure;       // failure

    static AuthState idle() { return {}; }
    static AuthState restoringSession() { return {Kind::restoringSession, {}, {}, {}}; }
    static AuthState providerAuthenticating(AuthProviderKind k) { return {Kind::providerAuthenticating, k, {}, {}}; }
    static AuthState backendAuthenticating(AuthProviderKind k) { return {Kind::backendAuthenticating, k, {}, {}}; }
    static AuthState authenticated(AuthSession s) { return {Kind::authenticated, {}, std::move(s), {}}; }
    static AuthState refreshingSession() { return {Kind::refreshingSession, {}, {}, {}}; }
    static AuthState signedOut() { return {Kind::signedOut, {}, {}, {}}; }
    static AuthState failed(AuthFailure f) { return {Kind::failure, {}, {}, std::move(f)}; }

    friend bool operator==(const AuthState& a, const AuthState& b) {
        return a.kind == b.kind && a.provider == b.provider && a.session == b.session && a.failure == b.failure;
    }
};

// A sign-in provider. authenticate blocks until the sign-in ends; a stop request ends it early.
// Failures are AuthFailure values (other errors are mapped by the coordinator).
class AuthProvider {
public:
    virtual ~AuthProvider() = default;
    virtual AuthProviderKind kind() const = 0;
    virtual ProviderAuthResult authenticate(std::stop_token stop) = 0;
};

} // namespace kelvora
