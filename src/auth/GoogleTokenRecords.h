#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvora {

// The success body of Google's token endpoint. A missing key or null is an absent field; a
// value of another JSON type fails the whole body; other keys are ignored.
struct GoogleTokenResponse {
    std::optional<std::string> idToken;
    std::optional<std::string> accessToken;
    std::optional<std::string> refreshToken;
    std::optional<std::int64_t> expiresIn;
    std::optional<std::string> scope;
    std::optional<std::string> tokenType;

    static std::optional<GoogleTokenResponse> decode(std::string_view json);
    friend bool operator==(const GoogleTokenResponse&, const GoogleTokenResponse&) = default;
};

// The error body of the token endpoint; `error` is required.
struct GoogleTokenErrorResponse {
    std::string error;
    std::optional<std::string> errorDescription;
    std::optional<std::string> errorURI;

    static std::optional<GoogleTokenErrorResponse> decode(std::string_view json);
    friend bool operator==(const GoogleTokenErrorResponse&, const GoogleTokenErrorResponse&) = default;
};

// The claims of an ID token's payload, read for information only: nothing here is verified.
struct GoogleIDTokenClaims {
    std::optional<std::string> iss;
    std::optional<std::string> sub;
    std::optional<std::string> aud;
    std::optional<std::string> azp;
    std::optional<std::int64_t> exp;
    std::optional<std::int64_t> iat;
    std::optional<std::int64_t> nbf;
    std::optional<std::string> nonce;
    std::optional<std::string> email;
    std::optional<bool> emailVerified;
    std::optional<std::string> name;
    std::optional<std::string> givenName;
    std::optional<std::string> familyName;
    std::optional<std::string> picture;
    std::optional<std::string> locale;
    std::optional<std::string> hd;

    static std::optional<GoogleIDTokenClaims> decode(std::string_view json);
    friend bool operator==(const GoogleIDTokenClaims&, const GoogleIDTokenClaims&) = default;
};

} // namespace kelvora
