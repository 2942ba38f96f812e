#pragma once

#include <optional>
#include <string>

#include "app/AppMode.h"

namespace kelvora {

// What the sign-in components need of the environment.
struct AuthConfiguration {
    std::string googleClientID;
    std::string googleRedirectScheme;
    std::string googleRedirectURI;
    bool enableRealBackendAuth = false;
    std::string authAPIBaseURL;
    bool allowsAuthTestHarness = false;
    AppMode environment = AppMode::production;

    // Nothing when the Google settings look right, else one warning text.
    std::optional<std::string> validationWarning() const;

    friend bool operator==(const AuthConfiguration&, const AuthConfiguration&) = default;
};

} // namespace kelvora
