#pragma once

#include <string_view>

namespace kelvora {

// Where the resolved app mode came from.
enum class AppModeSource { defaultValue, launchArgument, environmentVariable, infoPlist };

// The label written after "via" in the start-up line: "Default", "Launch Argument",
// "Environment Variable", "Info.plist".
std::string_view label(AppModeSource source);

} // namespace kelvora
