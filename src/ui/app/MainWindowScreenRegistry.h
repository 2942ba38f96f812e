#pragma once

namespace kelvora::ui {

struct MainWindowScreens;
class ViewModelFactory;

// Where each screen of the main window registers its page and its sheets, with the models
// the factory makes for it. A screen not registered shows a placeholder.
void registerMainWindowScreens(MainWindowScreens& screens, ViewModelFactory& factory);

} // namespace kelvora::ui
