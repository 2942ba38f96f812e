#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process/ShellProcessRunner.h"
#include "platform/process/ToolchainPathSource.h"

namespace kelvora {

class UserDefaults;

// Finds the Android SDK tools: the SDK root, adb, emulator, the build tools and the AVD
// folder, each from the user's override in the settings, then the environment, then the
// usual Linux locations, and says where each path came from. Nothing is cached: every call
// reads the settings, the environment and the file system again. Never throws; a missing
// tool is an empty path or nothing, with a log line under "AndroidSDKLocator".
//
// Default-constructed it reads this process's settings, environment and home folder; tests
// hand it their own through Sources.
class AndroidSDKLocator {
public:
    using Environment = ShellProcessRunner::Environment;

    struct Sources {
        const UserDefaults* defaults = nullptr;               // UserDefaults::standard()
        std::optional<Environment> environment;                // the process environment, read at each call
        std::optional<std::string> homeDirectory;              // realHomeDirectory()
        std::optional<std::vector<std::string>> systemSdkRoots;  // the distribution's SDK folders
    };

    AndroidSDKLocator() = default;
    explicit AndroidSDKLocator(Sources sources) : sources_(std::move(sources)) {}

    // The user's home folder from the password database, else the reported one (mapped out
    // of an application container when it lies in one).
    static std::string realHomeDirectory();

    // Override, ANDROID_SDK_ROOT, ANDROID_HOME, then the default: ~/Android/Sdk or a
    // distribution's SDK folder when one exists, else ~/Android/Sdk whether or not it exists.
    ResolvedToolPath locateSdkRoot() const;
    // Override of adb, override of the SDK, the SDK root's platform-tools, then the known
    // places (adb on PATH among them); an empty path when none is usable.
    ResolvedToolPath locateAdb() const;
    // Override of emulator, else the SDK root's emulator/emulator when it exists, else
    // emulator on PATH, else the SDK root's emulator/emulator unchecked.
    ResolvedToolPath locateEmulator() const;
    // locateEmulator's path when something exists there.
    std::optional<std::string> existingEmulatorPath() const;
    // "aapt2" or "aapt" from the build-tools override, else the SDK's newest build-tools.
    std::optional<std::string> locateBuildTool(std::string_view tool) const;
    // The tool in the newest version folder of `buildToolsFolder` that holds it.
    static std::optional<std::string> findBuildTool(std::string_view tool, const std::string& buildToolsFolder);
    // Override, ANDROID_AVD_HOME, ANDROID_USER_HOME/avd of `environment`, else ~/.android/avd.
    ResolvedToolPath locateAvdHome(const Environment& environment) const;
    // Whether the folder holds platform-tools/adb or emulator/emulator (existence only).
    static bool isSdkRoot(const std::string& folder);
    // The environment SDK tools run in: HOME, PATH (SDK folders first), ANDROID_SDK_ROOT,
    // ANDROID_HOME and ANDROID_AVD_HOME set.
    Environment toolEnvironment() const;
    // The adb locations tried last, in order.
    std::vector<std::string> knownAdbPaths() const;

    // Name order of build-tools version folders: runs of digits compare by their value.
    static int compareNumeric(std::string_view a, std::string_view b);

    // The environment the lookups read (the process's, unless given).
    Environment environment() const;

private:
    const UserDefaults& defaults() const;
    std::string home() const;
    std::vector<std::string> systemSdkRoots() const;

    Sources sources_;
};

} // namespace kelvora
