#pragma once

#include <functional>

#include <QString>

#include "config/SupportedLanguage.h"

class QMessageBox;
class QWidget;

namespace kelvora {
class AppLogger;
class AppSettings;
} // namespace kelvora

namespace kelvora::ui {

class WorkExecutor;

// Quits the application and starts it again. `prepare` blocks (it waits for a session refresh
// in flight, then starts the new instance, or logs why it cannot); `quit` ends this process
// through its normal quit path and runs on the UI thread.
struct Relaunch {
    std::function<void()> prepare;
    std::function<void()> quit;
};

// A language pick: logs it when given a logger, stores it under "settings.appLanguage" and
// makes it the language of the next launch. The running interface keeps its language.
void pickInterfaceLanguage(AppSettings& settings, SupportedLanguage language, const AppLogger* logger);

// Runs `relaunch.prepare` on the executor, then `relaunch.quit` on the UI thread, whatever
// window asked for it is closed meanwhile.
void restartApplication(WorkExecutor& executor, const Relaunch& relaunch);

// The language shown by a picker: its own name, untranslated.
QString languageName(SupportedLanguage language);

// "Restart Required", window-modal over `parent`: "Restart Now" calls `restartNow`, "Later"
// does nothing; `dismissed` runs when the alert closes, whichever way. Deletes itself.
QMessageBox* presentRestartAlert(QWidget* parent, const QString& message, std::function<void()> restartNow,
                                 std::function<void()> dismissed = {});

} // namespace kelvora::ui
