#pragma once

#include "ui/base/UiServices.h"
#include "ui/main/WorkspaceServices.h"

namespace kelvora {

class DIContainer;

// What the main window starts, stops and asks for, taken from the composition root. The
// container outlives every window.
ui::WorkspaceServices workspaceServices(DIContainer& container);

// The core services the screens reach, taken from the container. A screen that needs one
// more adds it to ui::UiServices and here.
ui::UiServices uiServices(DIContainer& container);

} // namespace kelvora
