#include "auth/GoogleTokenRecords.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace kelvora {

namespace {

using nlohmann::json;

struct BadType {};

std::optional<std::string> optionalText(const json& object, const char* key) {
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
        r.idToken = optionalText(j, "id_token");
        r.accessToken = optionalText(j, "access_token");
        r.refreshToken = optionalText(j, "refresh_token");
        r.expiresIn = integer(j, "expires_in");
        r.scope = optionalText(j, "scope");
        r.tokenType = optionalText(j, "token_type");
    });
}

std::optional<GoogleTokenErrorResponse> GoogleTokenErrorResponse::decode(std::string_view body) {
    return decodeObject<GoogleTokenErrorResponse>(body, [](const json& j, GoogleTokenErrorResponse& r) {
        auto error = optionalText(j, "error");
        if (!error) throw BadType{};
        r.error = std::move(*error);
        r.errorDescription = optionalText(j, "error_description");
        r.errorURI = optionalText(j, "error_uri");
    });
}

std::optional<GoogleIDTokenClaims> GoogleIDTokenClaims::decode(std::string_view body) {
    return decodeObject<GoogleIDTokenClaims>(body, [](const json& j, GoogleIDTokenClaims& r) {
        r.iss = optionalText(j, "iss");
        r.sub = optionalText(j, "sub");
        r.aud = optionalText(j, "aud");
        r.azp = optionalText(j, "azp");
        r.exp = integer(j, "exp");
        r.iat = integer(j, "iat");
        r.nbf = integer(j, "nbf");
        r.nonce = optionalText(j, "nonce");
        r.email = optionalText(j, "email");
        r.emailVerified = boolean(j, "email_verified");
        r.name = optionalText(j, "name");
        r.givenName = optionalText(j, "given_name");
        r.familyName = optionalText(j, "family_name");
        r.picture = optionalText(j, "picture");
        r.locale = optionalText(j, "locale");
        r.hd = optionalText(j, "hd");
    });
}

} // namespace kelvora
