#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace kelvora {

// The backend's public links, shown on the login screen. Only https addresses with a host
// are ever kept.
struct PublicAppConfig {
    std::optional<std::string> demoVideo;
    std::optional<std::string> quickStart;
    std::optional<std::string> youtube;
    std::optional<std::string> x;
    std::optional<std::string> community;

    static PublicAppConfig empty() { return {}; }
    bool isEmpty() const { return !demoVideo && !quickStart && !youtube && !x && !community; }

    // The trimmed text when it is an absolute https address with a host; otherwise nothing.
    static std::optional<std::string> validatedURL(std::string_view text);

    // {"links": {...}}: the root and "links" must be objects (DecodingError otherwise); each
    // link that is missing, null, not a string or not acceptable is absent.
    static PublicAppConfig decode(const nlohmann::json& document);
    static PublicAppConfig decode(std::string_view jsonText);
    // Present links only; an empty configuration gives {"links": {}}.
    nlohmann::json encode() const;

    friend bool operator==(const PublicAppConfig&, const PublicAppConfig&) = default;
};

} // namespace kelvora
