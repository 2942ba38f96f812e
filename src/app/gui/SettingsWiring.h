#pragma once

#include <functional>
#include <memory>

class QWidget;

namespace kelvora {

class DIContainer;

namespace ui {
class FeedbackSheetViewModel;
class SettingsWindow;
class UiContext;
} // namespace ui

// A new Settings window over the container's settings, with its cloud sync pane, the
// restart through AppRelauncher, and the given Environment and feedback openers (none
// leaves their groups out).
ui::SettingsWindow* makeSettingsWindow(DIContainer& container, ui::UiContext& context,
                                       std::function<void()> openEnvironment,
                                       std::function<void(QWidget* parent)> openFeedback);

// Makes a new feedback form's model over the container's feedback client, preflight report
// and usage-event tracker; none when the build has no feedback client.
std::function<std::unique_ptr<ui::FeedbackSheetViewModel>()> feedbackModelFactory(DIContainer& container,
                                                                                 ui::UiContext& context);

} // namespace kelvora
