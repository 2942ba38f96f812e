#pragma once

#include "ui/main/WorkspaceServices.h"

namespace kelvora {

class DIContainer;

// What the main window starts, stops and asks for, taken from the composition root. The
// container outlives every window.
ui::WorkspaceServices workspaceServices(DIContainer& container);

} // namespace kelvora
