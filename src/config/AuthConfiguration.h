#pragma once

#include <optional>
#include <string>

#include "config/AppMode.h"

namespace kelvora {

// What the sign-in components need of the environment.
struct AuthConfiguration {
    std::string googleClientID;
    bool enableRealBackendAuth = false;
    std::string authAPIBaseURL;
    bool allowsAuthTestHarness = false;
    AppMode environment = AppMode::production;

    // "Google client ID is empty" when it is, else nothing.
    std::optional<std::string> validationWarning() const;

    friend bool operator==(const AuthConfiguration&, const AuthConfiguration&) = default;
};

} // namespace kelvora
