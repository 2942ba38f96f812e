#pragma once

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace kelvora {

// The claims of a backend access token (the JSON object in its middle part), or nothing.
// Signature and expiry are not examined: the claims are information, never a decision on access.
std::optional<nlohmann::json> decodeAccessTokenPayload(const std::optional<std::string>& token);
// True when the token's "sys_role" claim is exactly the text "SUPER_ADMIN".
bool hasSuperAdminRole(const std::string& accessToken);

} // namespace kelvora
