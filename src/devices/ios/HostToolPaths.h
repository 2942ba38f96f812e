#pragma once

#include <optional>
#include <string>

#include "platform/process/ShellProcessRunner.h"
#include "platform/process/ToolchainPathSource.h"

namespace kelvora {

class UserDefaults;

// Which Xcode the xcrun children use: the active "settings.xcodeDeveloperDir" override
// (manualOverride), else a non-empty DEVELOPER_DIR naming an existing path
// (environmentVariable "DEVELOPER_DIR"), else none (xcrun then uses the selected Xcode).
// Read afresh at each call from the standard user defaults and the process environment.
std::optional<ResolvedToolPath> resolveXcodeDeveloperDir();
std::optional<ResolvedToolPath> resolveXcodeDeveloperDir(const UserDefaults& defaults,
                                                         const ShellProcessRunner::Environment& environment);

// The environment of an xcrun child: none (inherit) when no developer directory is
// resolved, else a copy of the environment with DEVELOPER_DIR set to it.
std::optional<ShellProcessRunner::Environment> simctlEnvironment();
std::optional<ShellProcessRunner::Environment> simctlEnvironment(const UserDefaults& defaults,
                                                                 const ShellProcessRunner::Environment& environment);

// Whether something exists at developerDir + "/usr/bin/simctl" (plain concatenation).
bool simctlExists(const std::string& developerDir);

} // namespace kelvora
