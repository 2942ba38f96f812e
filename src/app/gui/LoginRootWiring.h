#pragma once

#include "ui/login/LoginRootView.h"

namespace kelvora {

class DIContainer;

namespace ui {
class ViewModelFactory;
}

// What the root of the main window takes from the container and the UI context; the main
// content comes from `mainContent` (a placeholder page when it is empty).
ui::LoginRootView::Dependencies loginRootDependencies(DIContainer& container, ui::UiContext& context,
                                                      ui::MainContentFactory mainContent = {});

// The main window's content of a signed-in user, made and ended by the root.
ui::MainContentFactory contentViews(ui::ViewModelFactory& factory);

} // namespace kelvora
