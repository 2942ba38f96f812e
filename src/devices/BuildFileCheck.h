#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kelvora {

// Whether a file is a build a device could install, read before it is stored: an .apk is a
// ZIP archive holding AndroidManifest.xml, an .ipa a ZIP archive holding
// Payload/<name>.app/Info.plist, an .app bundle a folder holding Info.plist. Blocking.
class BuildFileCheck {
public:
    // The reason shown to the user when the file is not such a build; none when it is (or when
    // its type is none of the three, which the caller refuses on its own).
    static std::optional<std::string> problem(const std::filesystem::path& file);
};

} // namespace kelvora
