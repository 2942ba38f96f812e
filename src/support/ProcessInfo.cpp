#include "support/ProcessInfo.h"

#include <algorithm>

#include <unistd.h>

#include "support/FileUtil.h"

extern char** environ;

namespace kelvora {

ProcessInfo ProcessInfo::current() {
    ProcessInfo info;
    if (const auto cmdline = readFile("/proc/self/cmdline")) {
        std::string_view rest = *cmdline;
        while (!rest.empty()) {
            const auto end = rest.find('\0');
            info.arguments.emplace_back(rest.substr(0, end));
            if (end == std::string_view::npos) break;
            rest.remove_prefix(end + 1);
        }
    }
    for (char** e = environ; e && *e; ++e) {
        const std::string_view entry(*e);
        const auto eq = entry.find('=');
        if (eq == std::string_view::npos) continue;
        info.environment.emplace(std::string(entry.substr(0, eq)), std::string(entry.substr(eq + 1)));
    }
    return info;
}

std::optional<std::string> ProcessInfo::environmentValue(std::string_view name) const {
    auto it = environment.find(name);
    if (it == environment.end()) return std::nullopt;
    return it->second;
}

bool ProcessInfo::hasArgument(std::string_view argument) const {
    return std::find(arguments.begin(), arguments.end(), argument) != arguments.end();
}

} // namespace kelvora
