#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora {

// A process's launch arguments (the program path first) and environment, as a value, so
// that what start-up reads from the process can be given by a test.
struct ProcessInfo {
    std::vector<std::string> arguments;
    std::map<std::string, std::string, std::less<>> environment;

    // This process: /proc/self/cmdline and the environment.
    static ProcessInfo current();

    std::optional<std::string> environmentValue(std::string_view name) const;
    bool hasArgument(std::string_view argument) const;
};

} // namespace kelvora
