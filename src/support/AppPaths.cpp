/*
 * Works out the application's folders from the XDG environment variables, with defaults below the
 * home folder. The XDG lookups share one helper that accepts absolute values only. Nothing is
 * cached, so a changed variable takes effect on the next call.
 */
#include "support/AppPaths.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <pwd.h>
#include <unistd.h>

namespace kelvora {

namespace {
// A relative or empty value counts as unset: XDG_CACHE_HOME=cache gives an empty path, and the
// caller takes its default.
std::filesystem::path envPath(const char* name) {
    const char* v = std::getenv(name);
    if (v && *v == '/') return std::filesystem::path(v);
    return {};
}
} // namespace

// Without a usable HOME the account database decides; "/tmp" keeps the result non-empty for the
// callers that append to it.
std::filesystem::path AppPaths::home() {
    if (auto h = envPath("HOME"); !h.empty()) return h;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/tmp";
}

std::filesystem::path AppPaths::applicationSupport() {
    auto base = envPath("XDG_DATA_HOME");
    if (base.empty()) base = home() / ".local" / "share";
    return base / "Kelvora";
}

std::filesystem::path AppPaths::caches() {
    auto base = envPath("XDG_CACHE_HOME");
    if (base.empty()) base = home() / ".cache";
    return base / "Kelvora";
}

std::filesystem::path AppPaths::runtime() {
    if (auto r = envPath("XDG_RUNTIME_DIR"); !r.empty()) return r / "Kelvora";
    return applicationSupport();
}

std::filesystem::path AppPaths::temporary() { return std::filesystem::temp_directory_path(); }

std::filesystem::path AppPaths::logs() {
    auto base = envPath("XDG_STATE_HOME");
    if (base.empty()) base = home() / ".local" / "state";
    return base / "Kelvora";
}

std::filesystem::path AppPaths::downloads() {
    auto config = envPath("XDG_CONFIG_HOME");
    if (config.empty()) config = home() / ".config";
    // A missing file needs no check: getline fails at once and the default is returned.
    std::ifstream in(config / "user-dirs.dirs");
    std::string line;
    constexpr std::string_view key = "XDG_DOWNLOAD_DIR=";
    while (std::getline(in, line)) {
        // The key must open the line, so a commented-out entry is passed over.
        if (line.rfind(key, 0) != 0) continue;
        // "$HOME/Files" loses its quotes, then its first six characters, and becomes home() /
        // "Files". A value that neither test below accepts does not end the loop, so a later entry
        // can still supply the folder.
        std::string value = line.substr(key.size());
        // A lone quote is both front and back; without the size test, size() - 2 would wrap.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        // Only the two forms the file documents; anything else (a relative path, other
        // variables) falls back to the default.
        if (value.rfind("$HOME/", 0) == 0 && value.size() > 6) return home() / value.substr(6);
        if (!value.empty() && value.front() == '/') return value;
    }
    return home() / "Downloads";
}

} // namespace kelvora
