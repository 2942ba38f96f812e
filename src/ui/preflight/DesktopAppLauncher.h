#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelvora::ui {

// Opens an installed application named by its bundle identifier.
class AppLauncher {
public:
    virtual ~AppLauncher() = default;
    // False when no application of that identifier is installed (or it would not start).
    virtual bool open(const std::string& bundleID) = 0;
};

// The desktop entries that stand for a bundle identifier here, most likely first: Android
// Studio's package, tarball and Flatpak entries. Xcode has none on this system.
std::vector<std::string_view> desktopEntryIds(std::string_view bundleID);

// Starts the first installed desktop entry of the identifier through GIO.
class DesktopAppLauncher final : public AppLauncher {
public:
    bool open(const std::string& bundleID) override;
};

} // namespace kelvora::ui
