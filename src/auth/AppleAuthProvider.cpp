/*
 * Keeps an Apple user in UserDefaults under three keys but refuses every sign-in, because
 * authenticate throws before doing any work; AuthCoordinator reads the remembered identifier at
 * start-up and has it forgotten on sign-out.
 */
#include "auth/AppleAuthProvider.h"

#include "support/UserDefaults.h"

namespace kelvora {

AppleAuthProvider::AppleAuthProvider(UserDefaults& defaults) : defaults_(defaults) {}

ProviderAuthResult AppleAuthProvider::authenticate(std::stop_token) {
    throw AuthFailure::providerNotConfigured(AuthProviderKind::apple);
}

void AppleAuthProvider::rememberUser(const std::string& userID, const std::optional<std::string>& displayName,
                                     const std::optional<std::string>& email) {
    defaults_.setString(userIDKey, userID);
    // Once a name is stored, a later call with another name or none changes nothing here until
    // forgetRememberedUser removes the key.
    if (displayName && !defaults_.string(displayNameKey)) defaults_.setString(displayNameKey, *displayName);
    if (email && !defaults_.string(emailKey)) defaults_.setString(emailKey, *email);
}

void AppleAuthProvider::forgetRememberedUser() {
    defaults_.remove(userIDKey);
    defaults_.remove(displayNameKey);
    defaults_.remove(emailKey);
}

std::optional<std::string> AppleAuthProvider::rememberedUserID() const { return defaults_.string(userIDKey); }

} // namespace kelvora
