/*
 * Checks the Google client ID alone; no other field leads to a warning.
 */
#include "config/AuthConfiguration.h"

namespace kelvora {

std::optional<std::string> AuthConfiguration::validationWarning() const {
    if (googleClientID.empty()) return "Google client ID is empty";
    return std::nullopt;
}

} // namespace kelvora
