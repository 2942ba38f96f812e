#include "auth/AccessTokenClaims.h"

#include <nlohmann/json.hpp>

#include "support/Base64.h"

namespace kelvora {

std::optional<nlohmann::json> decodeAccessTokenPayload(const std::optional<std::string>& token) {
    if (!token || token->empty()) return std::nullopt;
    const auto first = token->find('.');
    if (first == std::string::npos) return std::nullopt;
    const auto second = token->find('.', first + 1);
    if (second == std::string::npos || token->find('.', second + 1) != std::string::npos) return std::nullopt;
    std::string payload = token->substr(first + 1, second - first - 1);
    for (char& c : payload) {
        if (c == '-') c = '+';
        else if (c == '_') c = '/';
    }
    while (payload.size() % 4 != 0) payload += '=';
    const auto bytes = base64Decode(payload);
    if (!bytes || bytes->empty()) return std::nullopt;
    auto claims = nlohmann::json::parse(*bytes, nullptr, false);
    if (claims.is_discarded() || !claims.is_object()) return std::nullopt;
    return claims;
}

bool hasSuperAdminRole(const std::string& accessToken) {
    const auto claims = decodeAccessTokenPayload(accessToken);
    if (!claims) return false;
    const auto it = claims->find("sys_role");
    return it != claims->end() && it->is_string() && it->get<std::string>() == "SUPER_ADMIN";
}

} // namespace kelvora
