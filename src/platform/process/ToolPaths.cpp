#include "platform/process/ToolPaths.h"

#include <sys/stat.h>
#include <unistd.h>

namespace kelvora {

bool ToolPaths::isExecutableFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string ToolPaths::searchPath(const ShellProcessRunner::Environment& environment) {
    if (const auto it = environment.find("PATH"); it != environment.end() && !it->second.empty()) return it->second;
    std::string path(256, '\0');
    const auto n = ::confstr(_CS_PATH, path.data(), path.size());
    if (n == 0) return {};
    if (n > path.size()) {
        path.resize(n);
        ::confstr(_CS_PATH, path.data(), path.size());
    }
    path.resize(n - 1);
    return path;
}

std::string ToolPaths::findExecutable(std::string_view name, std::string_view searchPath) {
    if (name.empty() || name.find('/') != std::string_view::npos) return {};
    std::size_t start = 0;
    while (start <= searchPath.size()) {
        auto end = searchPath.find(':', start);
        if (end == std::string_view::npos) end = searchPath.size();
        const auto dir = searchPath.substr(start, end - start);
        // An empty entry means the working folder, which is never searched here.
        if (!dir.empty() && dir.front() == '/') {
            std::string candidate(dir);
            if (candidate.back() != '/') candidate += '/';
            candidate += name;
            if (isExecutableFile(candidate)) return candidate;
        }
        start = end + 1;
    }
    return {};
}

ToolPaths ToolPaths::resolve(const ShellProcessRunner::Environment& environment) {
    const auto path = searchPath(environment);
    auto find = [&](std::string_view name) {
        auto found = findExecutable(name, path);
        return found.empty() ? std::string(name) : found;
    };
    ToolPaths t;
    t.xcrun = find("xcrun");
    t.xcodeSelect = find("xcode-select");
    t.osascript = find("osascript");
    t.open = find("open");
    t.defaults = find("defaults");
    t.pkill = find("pkill");
    t.shell = find("sh");
    t.ls = find("ls");
    return t;
}

ToolPaths ToolPaths::current() { return resolve(ShellProcessRunner::processEnvironment()); }

} // namespace kelvora
