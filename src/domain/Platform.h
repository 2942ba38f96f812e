#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/RawEnum.h"

namespace kelvora {

// The mobile platform of a build, a device or a session.
enum class Platform { android, iOS };

template <>
struct RawEnumTraits<Platform> {
    static constexpr std::array<std::pair<Platform, std::string_view>, 2> values{{
        {Platform::android, "android"},
        {Platform::iOS, "iOS"},
    }};
};
KELVORA_DECLARE_RAW_ENUM_JSON(Platform)

// "Android" or "iOS", as shown in messages and screens.
std::string_view displayName(Platform platform);
// The build-file extensions the platform accepts, lower-case, without the dot.
const std::vector<std::string>& allowedExtensions(Platform platform);
// Nothing when the file's extension (any case) suits the platform, else the message
// "Invalid file type for iOS. Expected .app, .ipa, got .zip".
std::optional<std::string> validateFileType(const std::filesystem::path& file, Platform platform);

} // namespace kelvora
