#pragma once

// The JSON shape of the user and membership objects, shared by the stored session and the
// backend's auth replies. Include only from .cpp files.
#include <nlohmann/json.hpp>

#include "auth/AuthModel.h"

namespace kelvora {

AuthUser decodeAuthUser(const nlohmann::json& j);
AuthMembership decodeAuthMembership(const nlohmann::json& j);
std::vector<AuthMembership> decodeAuthMemberships(const nlohmann::json& j);
nlohmann::json encodeAuthUser(const AuthUser& user);
nlohmann::json encodeAuthMembership(const AuthMembership& membership);

} // namespace kelvora
