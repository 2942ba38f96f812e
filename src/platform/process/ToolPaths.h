#pragma once

#include <string>
#include <string_view>

#include "platform/process/ShellProcessRunner.h"

namespace kelvora {

// Paths of the host programs that the device layers run by name. None is written into the
// code: each is looked up on the PATH of the environment (the system's default search path
// when PATH is unset or empty), so a test or a user puts another program first on PATH to
// replace one. A program that is not found keeps its bare name ("xcrun"), which the runner
// does not start: the caller gets the "No such file or directory" result and reports the
// tool missing.
//
// The Android SDK tools are not here: AndroidSDKLocator finds them from the settings'
// overrides, the environment and the SDK folders. The Xcode developer directory is
// resolveXcodeDeveloperDir's.
struct ToolPaths {
    std::string xcrun;
    std::string xcodeSelect;
    std::string osascript;
    std::string open;
    std::string defaults;
    std::string pkill;
    std::string shell;  // sh
    std::string ls;

    // Resolved from `environment`'s PATH.
    static ToolPaths resolve(const ShellProcessRunner::Environment& environment);
    // Resolved from this process's environment, afresh at each call.
    static ToolPaths current();

    // The first executable file named `name` in the folders of `searchPath` (a PATH value),
    // or empty. A name holding a "/" is never searched.
    static std::string findExecutable(std::string_view name, std::string_view searchPath);
    // A regular file (links followed) that this user may run; a folder is not.
    static bool isExecutableFile(const std::string& path);
    // PATH of `environment`, or the system's default search path when it is unset or empty.
    static std::string searchPath(const ShellProcessRunner::Environment& environment);

    bool operator==(const ToolPaths&) const = default;
};

} // namespace kelvora
