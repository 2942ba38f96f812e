#pragma once

#include <functional>
#include <optional>
#include <string>

#include "domain/TestSession.h"

namespace kelvora {

// The local path of a session's build file, or none (also without a session). The device
// preparations take it as a function so they need not know where attached files are kept.
using InstallFileLookup = std::function<std::optional<std::string>(const std::optional<TestSession>&)>;

} // namespace kelvora
