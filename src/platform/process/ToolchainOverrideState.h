#pragma once

#include <string>
#include <string_view>

namespace kelvora {

class UserDefaults;

// The state of one tool path override as read now: a non-empty stored path that names
// something (active), one that names nothing (invalid), or no path (notSet). Read afresh at
// every use; readers use a path only while it is active.
class ToolchainOverrideState {
public:
    enum class Kind { active, invalid, notSet };

    // The user-defaults keys of the six overrides (AppSettings' settings of the same names).
    static constexpr std::string_view xcodeDeveloperDirKey = "settings.xcodeDeveloperDir";
    static constexpr std::string_view androidSdkPathKey = "settings.androidSdkPath";
    static constexpr std::string_view androidAdbPathKey = "settings.androidAdbPath";
    static constexpr std::string_view androidEmulatorPathKey = "settings.androidEmulatorPath";
    static constexpr std::string_view androidBuildToolsPathKey = "settings.androidBuildToolsPath";
    static constexpr std::string_view androidAvdHomeKey = "settings.androidAvdHome";

    static ToolchainOverrideState active(std::string path) { return {Kind::active, std::move(path)}; }
    static ToolchainOverrideState invalid(std::string path) { return {Kind::invalid, std::move(path)}; }
    static ToolchainOverrideState notSet() { return {Kind::notSet, {}}; }

    // The text stored under `key`, taken exactly as stored (no trimming, no "~" expansion):
    // notSet when absent or empty, else active when anything exists at that path.
    static ToolchainOverrideState read(std::string_view key, const UserDefaults& defaults);

    Kind kind() const { return kind_; }
    bool isActive() const { return kind_ == Kind::active; }
    // The stored path; empty for notSet.
    const std::string& path() const { return path_; }

    bool operator==(const ToolchainOverrideState&) const = default;

private:
    ToolchainOverrideState(Kind kind, std::string path) : kind_(kind), path_(std::move(path)) {}

    Kind kind_;
    std::string path_;
};

} // namespace kelvora
