#pragma once

#include <functional>

class QWidget;

namespace kelvora {

class DIContainer;

namespace ui {
class SettingsWindow;
class UiContext;
} // namespace ui

// A new Settings window over the container's settings, with its cloud sync pane, the
// restart through AppRelauncher, and the given Environment and feedback openers (none
// leaves their groups out).
ui::SettingsWindow* makeSettingsWindow(DIContainer& container, ui::UiContext& context,
                                       std::function<void()> openEnvironment,
                                       std::function<void(QWidget* parent)> openFeedback);

} // namespace kelvora
