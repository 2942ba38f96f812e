#include "auth/GoogleTokenRecords.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace kelvora {

namespace {

using nlohmann::json;

struct BadType {};

std::optional<std::string> text(const json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) throw BadType{};
    return it->get<std::string>();
}

std::optional<std::int64_t> integer(const json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::nullopt;
    if (it->is_number_integer()) {
        if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) throw BadType{};
        return it->get<std::int64_t>();
    }
    // A whole number written with a fraction still reads as an integer.
    if (it->is_number_float()) {
        const double d = it->get<double>();
        if (std::trunc(d) == d && std::abs(d) < 9.2e18) return static_cast<std::int64_t>(d);
    }
    throw BadType{};
}

std::optional<bool> boolean(const json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::nullopt;
    if (!it->is_boolean()) throw BadType{};
    return it->get<bool>();
}

template <typename Record, typename Fill>
std::optional<Record> decodeObject(std::string_view body, Fill fill) {
    const auto j = json::parse(body, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    try {
        Record r;
        fill(j, r);
        return r;
    } catch (const BadType&) {
        return std::nullopt;
    }
}

} // namespace

std::optional<GoogleTokenResponse> GoogleTokenResponse::decode(std::string_view body) {
    return decodeObject<GoogleTokenResponse>(body, [](const json& j, GoogleTokenResponse& r) {
        r.idToken = text(j, "id_token");
        r.accessToken = text(j, "access_token");
        r.refreshToken = text(j, "refresh_token");
        r.expiresIn = integer(j, "expires_in");
        r.scope = text(j, "scope");
        r.tokenType = text(j, "token_type");
    });
}

std::optional<GoogleTokenErrorResponse> GoogleTokenErrorResponse::decode(std::string_view body) {
    return decodeObject<GoogleTokenErrorResponse>(body, [](const json& j, GoogleTokenErrorResponse& r) {
        auto error = text(j, "error");
        if (!error) throw BadType{};
        r.error = std::move(*error);
        r.errorDescription = text(j, "error_description");
        r.errorURI = text(j, "error_uri");
    });
}

std::optional<GoogleIDTokenClaims> GoogleIDTokenClaims::decode(std::string_view body) {
    return decodeObject<GoogleIDTokenClaims>(body, [](const json& j, GoogleIDTokenClaims& r) {
        r.iss = text(j, "iss");
        r.sub = text(j, "sub");
        r.aud = text(j, "aud");
        r.azp = text(j, "azp");
        r.exp = integer(j, "exp");
        r.iat = integer(j, "iat");
        r.nbf = integer(j, "nbf");
        r.nonce = text(j, "nonce");
        r.email = text(j, "email");
        r.emailVerified = boolean(j, "email_verified");
        r.name = text(j, "name");
        r.givenName = text(j, "given_name");
        r.familyName = text(j, "family_name");
        r.picture = text(j, "picture");
        r.locale = text(j, "locale");
        r.hd = text(j, "hd");
    });
}

} // namespace kelvora
