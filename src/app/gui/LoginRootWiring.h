#pragma once

#include "ui/login/LoginRootView.h"

namespace kelvora {

class DIContainer;

// What the root of the main window takes from the container and the UI context; the main
// content comes from `mainContent` (a placeholder page when it is empty).
ui::LoginRootView::Dependencies loginRootDependencies(DIContainer& container, ui::UiContext& context,
                                                      ui::MainContentFactory mainContent = {});

} // namespace kelvora
