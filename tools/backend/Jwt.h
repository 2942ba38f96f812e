#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora::backend {

// base64url without padding (RFC 4648, section 5).
std::string base64UrlEncode(std::string_view bytes);
// Strict: only the URL-safe alphabet, no padding; nullopt otherwise.
std::optional<std::string> base64UrlDecode(std::string_view text);

// HS256 JSON Web Tokens over a secret key.
class Jwt {
public:
    explicit Jwt(std::string key) : key_(std::move(key)) {}

    // `payloadJson` is the claims object as JSON text.
    std::string sign(std::string_view payloadJson) const;
    // The claims JSON text when the header names HS256 and the signature matches.
    std::optional<std::string> verify(std::string_view token) const;

    static std::string hmacSha256(std::string_view key, std::string_view data);

private:
    std::string key_;
};

} // namespace kelvora::backend
