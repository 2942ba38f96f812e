#include "devices/ios/HostToolPaths.h"

#include <filesystem>

#include "platform/process/ToolchainOverrideState.h"
#include "support/UserDefaults.h"

namespace kelvora {

namespace {

bool toolPathExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::exists(path, ec);
}

} // namespace

std::optional<ResolvedToolPath> resolveXcodeDeveloperDir(const UserDefaults& defaults,
                                                         const ShellProcessRunner::Environment& environment) {
    if (const auto o = ToolchainOverrideState::read(ToolchainOverrideState::xcodeDeveloperDirKey, defaults); o.isActive())
        return ResolvedToolPath{o.path(), ToolchainPathSource::manualOverride()};
    if (const auto it = environment.find("DEVELOPER_DIR"); it != environment.end() && toolPathExists(it->second))
        return ResolvedToolPath{it->second, ToolchainPathSource::environmentVariable("DEVELOPER_DIR")};
    return std::nullopt;
}

std::optional<ResolvedToolPath> resolveXcodeDeveloperDir() {
    return resolveXcodeDeveloperDir(UserDefaults::standard(), ShellProcessRunner::processEnvironment());
}

std::optional<ShellProcessRunner::Environment> simctlEnvironment(const UserDefaults& defaults,
                                                                 const ShellProcessRunner::Environment& environment) {
    const auto dir = resolveXcodeDeveloperDir(defaults, environment);
    if (!dir) return std::nullopt;
    auto env = environment;
    env["DEVELOPER_DIR"] = dir->path;
    return env;
}

std::optional<ShellProcessRunner::Environment> simctlEnvironment() {
    return simctlEnvironment(UserDefaults::standard(), ShellProcessRunner::processEnvironment());
}

bool simctlExists(const std::string& developerDir) { return toolPathExists(developerDir + "/usr/bin/simctl"); }

} // namespace kelvora
