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
    static std::filesystem::path home();
};

} // namespace kelvora
