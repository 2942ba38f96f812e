#pragma once

#include <optional>
#include <string>

#include "domain/Platform.h"

namespace kelvora {

// What could be read from inside a build file.
struct ExtractedAppMetadata {
    Platform platform = Platform::iOS;
    std::optional<std::string> bundleIdentifier{};
    std::optional<std::string> shortVersion{};
    std::optional<std::string> buildNumber{};
    std::optional<std::string> minimumOSVersion{};

    // The platform with all four texts absent: the answer for a file that cannot be read.
    static ExtractedAppMetadata empty(Platform platform) { return ExtractedAppMetadata{platform, {}, {}, {}, {}}; }

    friend bool operator==(const ExtractedAppMetadata&, const ExtractedAppMetadata&) = default;
};

} // namespace kelvora
