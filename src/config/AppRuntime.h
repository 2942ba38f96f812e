#pragma once

#include "config/AppConfiguration.h"
#include "config/AppMode.h"
#include "config/AppModeSource.h"

namespace kelvora {

// The resolved app mode, where it came from and its shared configuration. The default
// value is what a view reads where nothing was injected.
struct AppRuntime {
    AppMode mode = AppMode::production;
    AppModeSource source = AppModeSource::defaultValue;
    AppConfiguration configuration;

    friend bool operator==(const AppRuntime&, const AppRuntime&) = default;
};

} // namespace kelvora
