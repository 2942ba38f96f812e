/*
 * Backs the Settings window: it formats and parses the number fields, writes the switches and the
 * language, and tracks which question is open. The numeric settings are driven by one table, whose
 * rows resolve to either an integer or a floating-point setting. Risky actions take two steps: a
 * request sets a flag and emits a signal, and a later confirm or dismiss call clears the flag.
 * Changes made elsewhere reach the window through observers that post changed() to its thread.
 */
#include "ui/settings/SettingsViewModel.h"

#include <array>

#include "config/AppMode.h"
#include "config/AppSettings.h"
#include "ui/base/Texts.h"

namespace kelvora::ui {

namespace {

// info() uses the enum value as an index, so the rows must stand in the enum's order. The fourth
// value is true for just the two magnification rows, which are the ones stored as double. A new
// number needs a row here, a case in intSetting() or doubleSetting(), and a place in numberRows()
// to be listed in a group.
constexpr std::array numberRowTable{
    NumberRowInfo{NumberSetting::defaultSessionTimeout, "Default Session Timeout (seconds)",
                  "Default timeout used for new test sessions.", false, "settings.defaultSessionTimeout"},
    NumberRowInfo{NumberSetting::finalizationCountdown, "Finalization Countdown (seconds)",
                  "How long the 'Finalize Session' popup waits before auto-dismissing.", false,
                  "settings.finalizationCountdown"},
    NumberRowInfo{NumberSetting::emulatorStopWait, "Emulator Stop Wait (seconds)",
                  "Delay after sending emu kill before proceeding.", false, "settings.emulatorStopWait"},
    NumberRowInfo{NumberSetting::bootTimeout, "Boot Timeout (seconds)",
                  "Maximum time to wait for the emulator to finish booting.", false, "settings.bootTimeout"},
    NumberRowInfo{NumberSetting::screenshotWindowMaxScreenPercent, "Max Window Size (% of screen)",
                  "Initial screenshot window size as a percentage of the display.", false,
                  "settings.screenshotWindowMaxScreenPercent"},
    NumberRowInfo{NumberSetting::screenshotMinMagnification, "Min Magnification",
                  "Minimum zoom level for the screenshot viewer.", true, "settings.screenshotMinMagnification"},
    NumberRowInfo{NumberSetting::screenshotMaxMagnification, "Max Magnification",
                  "Maximum zoom level for the screenshot viewer.", true, "settings.screenshotMaxMagnification"},
    NumberRowInfo{NumberSetting::goToLineDebounceMs, "Go-to-Line Debounce (ms)",
                  "Delay after typing before scrolling to the target line.", false, "settings.goToLineDebounceMs"},
    NumberRowInfo{NumberSetting::filterDebounceMs, "Filter Debounce (ms)",
                  "Delay after typing before applying the log filter.", false, "settings.filterDebounceMs"},
    NumberRowInfo{NumberSetting::memoryRefreshInterval, "Refresh Interval (seconds)",
                  "How often the memory usage widget refreshes. Minimum: 1 second.", false,
                  "settings.memoryRefreshInterval"},
    NumberRowInfo{NumberSetting::memoryThresholdMB, "Critical Threshold (MB)",
                  "Memory usage above this value turns the indicator red. Minimum: 50 MB.", false,
                  "settings.memoryThresholdMB"},
};

// A null result is how callers learn that the setting is a double, so they try this function first
// and fall back to doubleSetting().
Setting<int>* intSetting(AppSettings& s, NumberSetting n) {
    switch (n) {
    case NumberSetting::defaultSessionTimeout: return &s.defaultSessionTimeout;
    case NumberSetting::finalizationCountdown: return &s.finalizationCountdown;
    case NumberSetting::emulatorStopWait: return &s.emulatorStopWait;
    case NumberSetting::bootTimeout: return &s.bootTimeout;
    case NumberSetting::screenshotWindowMaxScreenPercent: return &s.screenshotWindowMaxScreenPercent;
    case NumberSetting::goToLineDebounceMs: return &s.goToLineDebounceMs;
    case NumberSetting::filterDebounceMs: return &s.filterDebounceMs;
    case NumberSetting::memoryRefreshInterval: return &s.memoryRefreshInterval;
    case NumberSetting::memoryThresholdMB: return &s.memoryThresholdMB;
    case NumberSetting::screenshotMinMagnification:
    case NumberSetting::screenshotMaxMagnification: return nullptr;
    }
    // Reached only by a value that matches no enumerator.
    return nullptr;
}

// Call this only after intSetting() has returned null: anything other than the minimum
// magnification resolves to the maximum, including an integer setting passed by mistake.
Setting<double>& doubleSetting(AppSettings& s, NumberSetting n) {
    return n == NumberSetting::screenshotMinMagnification ? s.screenshotMinMagnification : s.screenshotMaxMagnification;
}

std::string trueOrFalse(bool on) { return on ? "true" : "false"; }

} // namespace

// There is no bounds check, so the argument must be an enumerator that has a row. The reference
// points into a constant table and stays valid for the whole run.
const NumberRowInfo& info(NumberSetting setting) { return numberRowTable[static_cast<std::size_t>(setting)]; }

// Group names are compared exactly, case included, and an unknown name gives an empty list. Rows
// come back in the order written here.
std::vector<NumberSetting> numberRows(std::string_view group) {
    using N = NumberSetting;
    if (group == "Session") return {N::defaultSessionTimeout, N::finalizationCountdown, N::emulatorStopWait, N::bootTimeout};
    if (group == "Screenshot Viewer")
        return {N::screenshotWindowMaxScreenPercent, N::screenshotMinMagnification, N::screenshotMaxMagnification};
    if (group == "Log Viewer") return {N::goToLineDebounceMs, N::filterDebounceMs};
    if (group == "Memory Monitor") return {N::memoryRefreshInterval, N::memoryThresholdMB};
    return {};
}

SettingsViewModel::SettingsViewModel(Dependencies deps, QObject* parent) : QObject(parent), deps_(std::move(deps)) {
    // Taken from the member, because the deps parameter has already been moved from.
    auto& s = deps_.settings;
    // Setters may run on other threads (a sign-out's reset): the window hears of it on its own.
    const auto relay = [handle = poster_.handle(), this](const auto&) { handle.post([this] { Q_EMIT changed(); }); };
    // Every table row is observed, so a new number row is covered without a change here. A setting
    // that is not a number needs its own line below.
    for (const auto& row : numberRowTable) {
        if (auto* setting = intSetting(s, row.setting)) connections_.push_back(setting->observe(relay));
        else connections_.push_back(doubleSetting(s, row.setting).observe(relay));
    }
    connections_.push_back(s.allowMultipleEmulators.observe(relay));
    connections_.push_back(s.stopEmulatorOnDriverWindowClose.observe(relay));
    connections_.push_back(s.lockPrefilledRunWizardFields.observe(relay));
    connections_.push_back(s.appLanguage.observe(relay));
}

SettingsViewModel::~SettingsViewModel() = default;

// Emits at once, unlike the relay, which posts. One user action can therefore lead to changed()
// more than once, and listeners should simply read the state again.
void SettingsViewModel::notify() { Q_EMIT changed(); }

// Uses the locale's own digits and separators. Doubles are shown with one decimal, so a stored
// 1.26 reads as 1.3 with a decimal point or 1,3 with a comma, while the stored value keeps its
// precision.
QString SettingsViewModel::numberText(NumberSetting setting) const {
    if (const auto* s = intSetting(deps_.settings, setting)) return deps_.locale.toString(s->get());
    return deps_.locale.toString(doubleSetting(deps_.settings, setting).get(), 'f', 1);
}

// Parses with the same locale that numberText() writes with. " 30 " is trimmed and stored as 30;
// empty text, or a fraction typed for an integer setting, returns false and leaves the setting as
// it was. No notify() is needed, since the observers report the change.
bool SettingsViewModel::commitNumberText(NumberSetting setting, const QString& text) {
    bool ok = false;
    const QString typed = text.trimmed();
    if (auto* s = intSetting(deps_.settings, setting)) {
        const int value = deps_.locale.toInt(typed, &ok);
        if (ok) s->set(value);
    } else {
        const double value = deps_.locale.toDouble(typed, &ok);
        if (ok) doubleSetting(deps_.settings, setting).set(value);
    }
    return ok;
}

bool SettingsViewModel::allowMultipleEmulators() const { return deps_.settings.allowMultipleEmulators.get(); }

void SettingsViewModel::setAllowMultipleEmulators(bool on) {
    // Turning this on from off only asks. The setting is still false, so the notify() makes the
    // window read it again and show the switch as off until the user confirms. Turning it off is
    // written directly.
    if (on && !allowMultipleEmulators()) {
        // Set before the signal, so that a handler reading the flag already finds it true.
        showMultiEmulatorWarning_ = true;
        Q_EMIT multiEmulatorWarningRequested();
        notify();
        return;
    }
    logger_.info("User toggled allowMultipleEmulators to " + trueOrFalse(on));
    deps_.settings.allowMultipleEmulators.set(on);
    notify();
}

void SettingsViewModel::confirmMultipleEmulators() {
    showMultiEmulatorWarning_ = false;
    logger_.info("User confirmed allowMultipleEmulators = true");
    // Written directly: setAllowMultipleEmulators(true) would find the setting still off and ask
    // again.
    deps_.settings.allowMultipleEmulators.set(true);
    notify();
}

// Nothing needs undoing, because the setting was not written when the question was raised.
void SettingsViewModel::dismissMultipleEmulatorWarning() {
    showMultiEmulatorWarning_ = false;
    notify();
}

bool SettingsViewModel::stopEmulatorOnDriverWindowClose() const {
    return deps_.settings.stopEmulatorOnDriverWindowClose.get();
}

void SettingsViewModel::setStopEmulatorOnDriverWindowClose(bool on) {
    logger_.info("User toggled stopEmulatorOnDriverWindowClose to " + trueOrFalse(on));
    deps_.settings.stopEmulatorOnDriverWindowClose.set(on);
    notify();
}

bool SettingsViewModel::lockPrefilledRunWizardFields() const { return deps_.settings.lockPrefilledRunWizardFields.get(); }

void SettingsViewModel::setLockPrefilledRunWizardFields(bool on) {
    logger_.info("User toggled lockPrefilledRunWizardFields to " + trueOrFalse(on));
    deps_.settings.lockPrefilledRunWizardFields.set(on);
    notify();
}

SupportedLanguage SettingsViewModel::language() const { return deps_.settings.appLanguage.get(); }

void SettingsViewModel::chooseLanguage(SupportedLanguage language) {
    // Stored before the alert appears, so answering "Later" keeps the pick for the next launch.
    pickInterfaceLanguage(deps_.settings, language, &logger_);
    showRestartAlert_ = true;
    Q_EMIT restartAlertRequested();
    notify();
}

void SettingsViewModel::restartNow() {
    logger_.info("User chose to restart the app");
    showRestartAlert_ = false;
    // Only queues the work and returns, so the notify() below still runs and the window drops the
    // alert state before the application quits.
    restartApplication(deps_.executor, deps_.relaunch);
    notify();
}

// Clears the flag alone; the language pick or reset that led to the alert stays in force.
void SettingsViewModel::dismissRestartAlert() {
    showRestartAlert_ = false;
    notify();
}

// Only raises the question. No setting changes until confirmReset() is called.
void SettingsViewModel::requestReset() {
    logger_.info("User tapped 'Reset All to Defaults'");
    showResetConfirmation_ = true;
    Q_EMIT resetConfirmationRequested();
    notify();
}

void SettingsViewModel::confirmReset() {
    showResetConfirmation_ = false;
    logger_.info("User confirmed 'Reset All to Defaults'");
    // The reset comes before the restart alert, so the defaults are in place whichever answer the
    // user gives. Observed settings that change also report through the relay.
    deps_.settings.resetToDefaults(true);
    showRestartAlert_ = true;
    Q_EMIT restartAlertRequested();
    notify();
}

void SettingsViewModel::cancelReset() {
    showResetConfirmation_ = false;
    notify();
}

// Capitalised for display only; the configured name keeps its spelling.
QString SettingsViewModel::environmentName() const {
    return QString::fromStdString(capitalized(deps_.environment.environment));
}

QString SettingsViewModel::apiBaseURL() const { return QString::fromStdString(deps_.environment.apiBaseURL); }

} // namespace kelvora::ui
