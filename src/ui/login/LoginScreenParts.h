#pragma once

#include <functional>

#include "config/SupportedLanguage.h"

class QToolButton;
class QWidget;

namespace kelvora {
class AppSettings;
}

namespace kelvora::ui {

// The interface-language menu of the screens shown before the main content: lists the
// selectable languages with the current one checked; another choice is stored, applied and
// followed by the restart alert, whose "Restart Now" calls `relaunch`.
QToolButton* makeLanguageMenu(AppSettings& settings, std::function<void()> relaunch, QWidget* parent);

// A frameless scroll area filling `page`; returns the body widget it scrolls.
QWidget* fillWithScrollingBody(QWidget* page);

// The menu's choice: nothing for the current language, else stored, applied and the alert.
void chooseInterfaceLanguage(AppSettings& settings, SupportedLanguage language, const std::function<void()>& relaunch,
                             QWidget* parent);

} // namespace kelvora::ui
