#include "support/AppPaths.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace kelvora {

namespace {
std::filesystem::path envPath(const char* name) {
    const char* v = std::getenv(name);
    if (v && *v == '/') return std::filesystem::path(v);
    return {};
}
} // namespace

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

} // namespace kelvora
