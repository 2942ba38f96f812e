#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/AppModeResolverError.h"
#include "config/AppRuntime.h"
#include "config/BundleInfo.h"
#include "support/ProcessInfo.h"

namespace kelvora {

// Resolves the app mode once at start-up from the environment variable KELVORA_APP_MODE,
// the launch argument --app-mode (two parts or "--app-mode=<mode>") and the information
// file's APP_ENV. Strict where the operator was explicit, lenient where the build was.
// Every operation may throw AppModeResolverError; nothing is logged here.
class AppModeResolver {
public:
    // Over this process and the embedded configuration by default.
    static AppRuntime resolve(const ProcessInfo& process, const BundleInfo& bundle);
    static AppRuntime resolve() { return resolve(ProcessInfo::current(), BundleInfo::main()); }
    // The core: the argument list (program path first), the environment and APP_ENV.
    static AppRuntime resolve(const ProcessInfo& process, const std::optional<std::string>& appEnv);

    static std::optional<AppMode> modeFromEnvironment(const std::optional<std::string>& value);
    static std::vector<AppMode> modesFromLaunchArguments(const std::vector<std::string>& arguments);
    // Trimmed of whitespace and newlines, lower-cased, then compared exactly.
    static std::optional<AppMode> normalizedMode(std::string_view value);

    static constexpr std::string_view environmentVariable = "KELVORA_APP_MODE";
    static constexpr std::string_view launchArgument = "--app-mode";
};

} // namespace kelvora
