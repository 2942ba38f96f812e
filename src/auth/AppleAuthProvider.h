#pragma once

#include <optional>
#include <string>

#include "auth/AuthModel.h"

namespace kelvora {

class UserDefaults;

// Sign in with Apple. Linux has no Apple authorization service, so authenticate always fails
// with providerNotConfigured(apple); the remembered user ("apple.auth." keys) is still kept
// and forgotten as on a platform that has one.
class AppleAuthProvider final : public AuthProvider {
public:
    explicit AppleAuthProvider(UserDefaults& defaults);

    AuthProviderKind kind() const override { return AuthProviderKind::apple; }
    ProviderAuthResult authenticate(std::stop_token stop) override;

    // The identifier always; name and e-mail address only while none is remembered.
    void rememberUser(const std::string& userID, const std::optional<std::string>& displayName,
                      const std::optional<std::string>& email);
    void forgetRememberedUser();
    std::optional<std::string> rememberedUserID() const;

    static constexpr const char* userIDKey = "apple.auth.userID";
    static constexpr const char* displayNameKey = "apple.auth.displayName";
    static constexpr const char* emailKey = "apple.auth.email";

private:
    UserDefaults& defaults_;
};

// The platform's answer about an Apple ID credential at start-up.
enum class AppleCredentialState { revoked, authorized, notFound, transferred, unknown };

} // namespace kelvora
