#pragma once

#include <filesystem>

namespace kelvora {

// The application's folders (XDG). Nothing here creates a folder.
class AppPaths {
public:
    // $XDG_DATA_HOME/Kelvora, default ~/.local/share/Kelvora: the application-support folder.
    static std::filesystem::path applicationSupport();
    // $XDG_CACHE_HOME/Kelvora, default ~/.cache/Kelvora.
    static std::filesystem::path caches();
    // $XDG_RUNTIME_DIR/Kelvora when set, else applicationSupport().
    static std::filesystem::path runtime();
    static std::filesystem::path temporary();
    // $XDG_STATE_HOME/Kelvora, default ~/.local/state/Kelvora: the user's log folder, with
    // "runs" (the screenshot mirror) and "bridge" (the connector bridge's own logs).
    static std::filesystem::path logs();
    // XDG_DOWNLOAD_DIR of $XDG_CONFIG_HOME/user-dirs.dirs when it names an absolute or
    // "$HOME/…" folder, else ~/Downloads.
    static std::filesystem::path downloads();
    static std::filesystem::path home();
};

} // namespace kelvora
