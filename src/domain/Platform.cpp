/*
 * Defines the JSON conversions, display names and accepted build-file extensions of Platform, and
 * checks a path against those extensions. The check looks at the name alone and never opens the
 * file.
 */
#include "domain/Platform.h"

#include "domain/RawEnumJson.h"
#include "support/Text.h"

namespace kelvora {

KELVORA_DEFINE_RAW_ENUM_JSON(Platform)

std::string_view displayName(Platform platform) {
    return platform == Platform::android ? "Android" : "iOS";
}

const std::vector<std::string>& allowedExtensions(Platform platform) {
    // Static, so the returned reference stays valid after the call.
    static const std::vector<std::string> android{"apk"};
    static const std::vector<std::string> ios{"app", "ipa"};
    return platform == Platform::android ? android : ios;
}

std::optional<std::string> validateFileType(const std::filesystem::path& file, Platform platform) {
    // The part after the last dot of the last component; a leading dot alone is no extension.
    std::string name = file.filename().string();
    if (name.empty()) name = file.parent_path().filename().string(); // a folder path ending in "/"
    std::string extension;
    // "Build.IPA" gives "IPA", lower-cased next to match the list; ".apk" gives nothing, so its
    // message ends in "got .".
    if (const auto dot = name.rfind('.'); dot != std::string::npos && dot != 0) extension = name.substr(dot + 1);
    extension = text::lowercased(extension);
    const auto& allowed = allowedExtensions(platform);
    std::string list;
    for (const auto& e : allowed) {
        // A match leaves at once; the list is complete only when every extension has failed.
        if (e == extension) return std::nullopt;
        if (!list.empty()) list += ", ";
        list += "." + e;
    }
    return "Invalid file type for " + std::string(displayName(platform)) + ". Expected " + list + ", got ." + extension;
}

} // namespace kelvora
