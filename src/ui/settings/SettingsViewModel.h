#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <QLocale>
#include <QObject>
#include <QString>

#include "config/AppEnvironment.h"
#include "config/SupportedLanguage.h"
#include "support/AppLogger.h"
#include "support/Signal.h"
#include "ui/base/UiPoster.h"
#include "ui/settings/InterfaceLanguage.h"

namespace kelvora {
class AppSettings;
}

namespace kelvora::ui {

class WorkExecutor;

// The numeric settings of the Settings window, one row each.
enum class NumberSetting {
    defaultSessionTimeout,
    finalizationCountdown,
    emulatorStopWait,
    bootTimeout,
    screenshotWindowMaxScreenPercent,
    screenshotMinMagnification,
    screenshotMaxMagnification,
    goToLineDebounceMs,
    filterDebounceMs,
    memoryRefreshInterval,
    memoryThresholdMB,
};

// What a number row shows: its English label and help (also their catalogue keys), whether
// it holds a decimal, and its objectName.
struct NumberRowInfo {
    NumberSetting setting;
    std::string_view label;
    std::string_view help;
    bool decimal;
    std::string_view objectName;
};

const NumberRowInfo& info(NumberSetting setting);
// The rows of one group, in order: "Session", "Screenshot Viewer", "Log Viewer", "Memory Monitor".
std::vector<NumberSetting> numberRows(std::string_view group);

// The Settings window's model over AppSettings: every value is read from the settings when
// asked, every change written through their setters at once. It holds the window's alert
// flags and tells the window through `changed` when a setting changed anywhere. UI thread only.
class SettingsViewModel : public QObject {
    Q_OBJECT

public:
    struct Dependencies {
        AppSettings& settings;
        AppEnvironment environment;  // the mode and API address shown in "Server"
        WorkExecutor& executor;      // where "Restart Now" waits for a session refresh
        Relaunch relaunch;
        QLocale locale = QLocale::system();
    };

    explicit SettingsViewModel(Dependencies deps, QObject* parent = nullptr);
    ~SettingsViewModel() override;

    AppSettings& settings() const { return deps_.settings; }
    void setLocale(const QLocale& locale) { deps_.locale = locale; }
    const QLocale& locale() const { return deps_.locale; }

    // A number row: the value in the locale (decimals with one fraction digit); typed text
    // parsed in the locale and stored through the setter. Text that does not parse stores
    // nothing and returns false.
    QString numberText(NumberSetting setting) const;
    bool commitNumberText(NumberSetting setting, const QString& text);

    bool allowMultipleEmulators() const;
    // Turning it on first asks (multiEmulatorWarningShown); everything else is logged and stored.
    void setAllowMultipleEmulators(bool on);
    void confirmMultipleEmulators();
    void dismissMultipleEmulatorWarning();
    bool multiEmulatorWarningShown() const { return showMultiEmulatorWarning_; }

    bool stopEmulatorOnDriverWindowClose() const;
    void setStopEmulatorOnDriverWindowClose(bool on);
    bool lockPrefilledRunWizardFields() const;
    void setLockPrefilledRunWizardFields(bool on);

    // The language picker: the selectable languages, the current one, a pick (then the alert).
    std::span<const SupportedLanguage> languages() const { return selectableLanguages(); }
    SupportedLanguage language() const;
    void chooseLanguage(SupportedLanguage language);
    bool restartAlertShown() const { return showRestartAlert_; }
    void restartNow();
    void dismissRestartAlert();

    // The reset row: the button asks, the confirmation resets and offers the restart.
    void requestReset();
    void confirmReset();
    void cancelReset();
    bool resetConfirmationShown() const { return showResetConfirmation_; }

    // "Local", "Staging" or "Production", and the API address.
    QString environmentName() const;
    QString apiBaseURL() const;

Q_SIGNALS:
    // A setting changed (here or elsewhere) or a flag moved.
    void changed();
    // A flag turned on: the window presents its alert.
    void multiEmulatorWarningRequested();
    void restartAlertRequested();
    void resetConfirmationRequested();

private:
    void notify();

    Dependencies deps_;
    AppLogger logger_{"SettingsView"};
    UiPoster poster_{this};
    std::vector<Connection> connections_;
    bool showMultiEmulatorWarning_ = false;
    bool showRestartAlert_ = false;
    bool showResetConfirmation_ = false;
};

} // namespace kelvora::ui
