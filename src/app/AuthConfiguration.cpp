#include "app/AuthConfiguration.h"

namespace kelvora {

namespace {
// Google's client identifiers of iOS OAuth clients end with this domain; the redirect
// scheme is the identifier reversed, so it begins with the domain reversed.
constexpr std::string_view kClientIdSuffix = ".apps.googleusercontent.com";
constexpr std::string_view kSchemePrefix = "com.googleusercontent.apps.";
} // namespace

std::optional<std::string> AuthConfiguration::validationWarning() const {
    if (googleClientID.empty()) return "Google client ID is empty";
    if (!googleClientID.ends_with(kClientIdSuffix)) return "Google client ID does not match expected iOS client format";
    if (!googleRedirectScheme.starts_with(kSchemePrefix))
        return "Google redirect scheme does not match expected reversed client ID format";
    return std::nullopt;
}

} // namespace kelvora
