/*
 * Drives the settings view model through its public calls and looks for the effect in three
 * places: the stored defaults, the log lines of the SettingsView category and the model's own
 * getters. The fixture owns the settings and the defaults below them, and a model made by
 * makeModel works on those same objects, so a value written through one is readable through the
 * other. Turning on several emulators and resetting take two steps: a request that only raises a
 * flag, then a separate call that confirms or backs out. Queued work, such as the quit and the
 * change notices after a reset, is checked only after testing::processEvents has run.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/AppSettings.h"
#include "testing/LogCapture.h"
#include "ui/TestUiContext.h"
#include "ui/UiTestSupport.h"
#include "ui/settings/SettingsViewModel.h"

namespace kelvora::ui {
namespace {

// Member order matters: settings is built on ui.defaults, so ui has to be declared first and is
// destroyed last. relaunchCalls records the restart callbacks in the order they ran.
struct SettingsViewModelTest : ::testing::Test {
    testing::TestUiContext ui;
    AppSettings settings{ui.defaults};
    std::vector<std::string> relaunchCalls;

    // Builds a model on the fixture's settings and executor with a staging environment. The locale
    // is a parameter because number parsing and formatting depend on it; the US English default
    // makes the comma a group separator and the point a decimal sign.
    std::unique_ptr<SettingsViewModel> makeModel(QLocale locale = QLocale(QLocale::English, QLocale::UnitedStates)) {
        AppEnvironment environment;
        environment.environment = AppMode::staging;
        environment.apiBaseURL = "https://api.staging.example.test";
        // Both callbacks capture the fixture, not the model, so they can still run after a test
        // has destroyed its model.
        Relaunch relaunch{[this] { relaunchCalls.push_back("prepare"); }, [this] { relaunchCalls.push_back("quit"); }};
        return std::make_unique<SettingsViewModel>(
            SettingsViewModel::Dependencies{settings, environment, ui.executor, relaunch, locale});
    }
};

// A commit succeeds even when the number is out of range: the text only has to parse, and the
// setter then moves the value to the nearest allowed one.
TEST_F(SettingsViewModelTest, NumberRowsStoreWhatWasTypedThroughTheClampingSetters) {
    struct Case {
        NumberSetting setting;
        QString typed;
        std::string key;
        int stored;
    };
    // Lower limits differ by row: 0 becomes 1 for the refresh interval and 20 becomes 50 for the
    // threshold, while a boot timeout of 0 is legal and stays 0. The text " 1,200 " shows that
    // outer spaces and the US group separator are accepted and give 1200.
    const std::vector<Case> cases{
        {NumberSetting::memoryRefreshInterval, "0", "settings.memoryRefreshInterval", 1},
        {NumberSetting::memoryThresholdMB, "20", "settings.memoryThresholdMB", 50},
        {NumberSetting::bootTimeout, "0", "settings.bootTimeout", 0},
        {NumberSetting::defaultSessionTimeout, " 1,200 ", "settings.defaultSessionTimeout", 1200},
    };
    testing::LogCapture log;
    auto model = makeModel();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(model->commitNumberText(c.setting, c.typed));
        // Read from the defaults instead of the model, which proves that the clamped number is
        // what was written and not just what is displayed.
        EXPECT_EQ(ui.defaults.integer(c.key), c.stored);
        // The row then shows the stored number in locale form, so the typed " 1,200 " comes back
        // as "1,200" without its spaces.
        EXPECT_EQ(model->numberText(c.setting), QLocale(QLocale::English, QLocale::UnitedStates).toString(c.stored));
    }
    // A number field logs nothing.
    EXPECT_TRUE(log.category("SettingsView").empty());
}

TEST_F(SettingsViewModelTest, TextThatDoesNotParseStoresNothing) {
    auto model = makeModel();
    // Whole-number rows refuse a fraction, trailing letters and empty text. The last entry has 14
    // digits and does not fit a 32-bit int, so it is refused as well and not clamped.
    for (const QString text : {"", "abc", "12x", "1.5", "99999999999999"}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(model->commitNumberText(NumberSetting::bootTimeout, text));
    }
    // The decimal row accepts a fraction but still refuses two decimal points, and doubled group
    // separators followed by a letter.
    for (const QString text : {"", "abc", "0.1.2", "1,,5x"}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(model->commitNumberText(NumberSetting::screenshotMinMagnification, text));
    }
    // The key must be absent, which is stricter than comparing values: a refused text may not
    // write the default either. With nothing stored, the getter falls back to 120.
    EXPECT_FALSE(ui.defaults.contains("settings.bootTimeout"));
    EXPECT_FALSE(ui.defaults.contains("settings.screenshotMinMagnification"));
    EXPECT_EQ(settings.bootTimeout.get(), 120);
}

TEST_F(SettingsViewModelTest, DecimalsShowOneFractionDigitInTheLocale) {
    // In German the comma is the decimal sign, so "2,5" means two and a half here, whereas the US
    // English model would treat that comma as a group separator.
    auto german = makeModel(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(german->numberText(NumberSetting::screenshotMinMagnification), "0,1");
    EXPECT_EQ(german->numberText(NumberSetting::screenshotMaxMagnification), "10,0");
    EXPECT_TRUE(german->commitNumberText(NumberSetting::screenshotMaxMagnification, "2,5"));
    EXPECT_DOUBLE_EQ(settings.screenshotMaxMagnification.get(), 2.5);
    // Minimum above maximum is stored as entered.
    EXPECT_TRUE(german->commitNumberText(NumberSetting::screenshotMinMagnification, "4,0"));
    // The maximum was set to 2.5 just before, so a minimum of 4.0 is above it. The two rows are
    // not checked against each other, and neither value is adjusted.
    EXPECT_DOUBLE_EQ(settings.screenshotMinMagnification.get(), 4.0);

    // A second model on the same settings reads the 4.0 entered through the German one: the value
    // is shared, and only its text form belongs to the model's locale.
    auto english = makeModel();
    EXPECT_EQ(english->numberText(NumberSetting::screenshotMinMagnification), "4.0");
}

TEST_F(SettingsViewModelTest, TurningOnSeveralEmulatorsAsksFirst) {
    testing::LogCapture log;
    auto model = makeModel();

    // Cancel: nothing stored, nothing logged.
    model->setAllowMultipleEmulators(true);
    // The request to turn the switch on changes nothing but this flag; the getter keeps returning
    // false until the confirm call.
    EXPECT_TRUE(model->multiEmulatorWarningShown());
    EXPECT_FALSE(model->allowMultipleEmulators());
    model->dismissMultipleEmulatorWarning();
    EXPECT_FALSE(model->multiEmulatorWarningShown());
    EXPECT_FALSE(ui.defaults.contains("settings.allowMultipleEmulators"));
    EXPECT_TRUE(log.category("SettingsView").empty());

    // "Enable anyway": one line, stored.
    model->setAllowMultipleEmulators(true);
    model->confirmMultipleEmulators();
    EXPECT_TRUE(model->allowMultipleEmulators());
    EXPECT_EQ(ui.defaults.boolean("settings.allowMultipleEmulators"), true);
    // Confirming writes its own wording, "confirmed", so the log tells a choice made through the
    // warning from a plain toggle.
    EXPECT_EQ(log.category("SettingsView"), std::vector<std::string>{"INFO User confirmed allowMultipleEmulators = true"});

    // Asking for true while true, then unchecking: no alert, logged and stored.
    model->setAllowMultipleEmulators(true);
    // The warning guards only the step from off to on. With the value already true, the same call
    // goes straight through and is logged as a toggle.
    EXPECT_FALSE(model->multiEmulatorWarningShown());
    model->setAllowMultipleEmulators(false);
    EXPECT_FALSE(model->multiEmulatorWarningShown());
    EXPECT_FALSE(model->allowMultipleEmulators());
    // Compares the entire category, so an extra or reordered line fails as well as a missing one.
    // The cancelled attempt at the start must not appear here.
    EXPECT_EQ(log.category("SettingsView"),
              (std::vector<std::string>{"INFO User confirmed allowMultipleEmulators = true",
                                        "INFO User toggled allowMultipleEmulators to true",
                                        "INFO User toggled allowMultipleEmulators to false"}));
}

TEST_F(SettingsViewModelTest, TheOtherSwitchesLogThenStore) {
    testing::LogCapture log;
    auto model = makeModel();
    // These switches have no confirmation step: one call is enough for both the log line and the
    // stored value, whether it turns the switch on or off.
    model->setStopEmulatorOnDriverWindowClose(true);
    model->setLockPrefilledRunWizardFields(false);
    EXPECT_EQ(ui.defaults.boolean("settings.stopEmulatorOnDriverWindowClose"), true);
    EXPECT_EQ(ui.defaults.boolean("settings.lockPrefilledRunWizardFields"), false);
    EXPECT_EQ(log.category("SettingsView"),
              (std::vector<std::string>{"INFO User toggled stopEmulatorOnDriverWindowClose to true",
                                        "INFO User toggled lockPrefilledRunWizardFields to false"}));
}

TEST_F(SettingsViewModelTest, PickingALanguageStoresItForTheNextLaunchAndOffersTheRestart) {
    testing::LogCapture log;
    auto model = makeModel();
    model->chooseLanguage(SupportedLanguage::portuguese);
    // A language choice lands under two keys: the app's own setting holds one code, and
    // AppleLanguages holds a list with that same code.
    EXPECT_EQ(ui.defaults.string("settings.appLanguage"), "pt-BR");
    EXPECT_EQ(ui.defaults.stringArray("AppleLanguages"), std::vector<std::string>{"pt-BR"});
    EXPECT_TRUE(model->restartAlertShown());
    EXPECT_TRUE(log.contains("INFO", "SettingsView", "User changed language to pt-BR"));

    // "Later": the language stays stored.
    model->dismissRestartAlert();
    EXPECT_FALSE(model->restartAlertShown());
    EXPECT_EQ(ui.defaults.string("settings.appLanguage"), "pt-BR");

    model->chooseLanguage(SupportedLanguage::system);
    EXPECT_EQ(ui.defaults.string("settings.appLanguage"), "system");
    // Going back to the system language removes the AppleLanguages key instead of writing "system"
    // into it, so no override is left behind.
    EXPECT_FALSE(ui.defaults.contains("AppleLanguages"));
    EXPECT_TRUE(log.contains("INFO", "SettingsView", "User changed language to system"));
    // Neither picking a language nor dismissing the alert starts a relaunch; that takes an
    // explicit restartNow.
    EXPECT_TRUE(relaunchCalls.empty());
}

TEST_F(SettingsViewModelTest, RestartNowWaitsOffTheUiThreadThenQuits) {
    testing::LogCapture log;
    auto model = makeModel();
    model->chooseLanguage(SupportedLanguage::italian);
    model->restartNow();
    EXPECT_TRUE(log.contains("INFO", "SettingsView", "User chose to restart the app"));
    // The quit is posted to the application, even when the window went meanwhile.
    model.reset();
    // The prepare step has finished by now, but quit is still waiting in the event queue.
    // Destroying the model in between must not cancel it.
    EXPECT_EQ(relaunchCalls, std::vector<std::string>{"prepare"});
    testing::processEvents();
    EXPECT_EQ(relaunchCalls, (std::vector<std::string>{"prepare", "quit"}));
}

TEST_F(SettingsViewModelTest, ResetFromItalianClearsLanguageAndEmulatorSwitchesButKeepsOverrides) {
    // Starts from a non-default state so that the reset has something to undo. The SDK path is the
    // counterexample, a value the reset has to leave alone.
    settings.appLanguage.set(SupportedLanguage::italian);
    settings.applyLanguage(SupportedLanguage::italian);
    settings.allowMultipleEmulators.set(true);
    settings.stopEmulatorOnDriverWindowClose.set(true);
    settings.bootTimeout.set(7);
    settings.androidSdkPath.set("/opt/android-sdk");
    testing::LogCapture log;
    auto model = makeModel();
    // Counts change signals to show that an open window would be told to refresh itself.
    int changes = 0;
    QObject::connect(model.get(), &SettingsViewModel::changed, [&changes] { ++changes; });

    model->requestReset();
    EXPECT_TRUE(model->resetConfirmationShown());
    model->cancelReset();
    // Backing out leaves the stored 7 untouched; the request alone resets nothing.
    EXPECT_EQ(settings.bootTimeout.get(), 7);

    model->requestReset();
    model->confirmReset();
    EXPECT_FALSE(model->resetConfirmationShown());
    EXPECT_TRUE(model->restartAlertShown());
    EXPECT_EQ(ui.defaults.string("settings.appLanguage"), "system");
    EXPECT_FALSE(ui.defaults.contains("AppleLanguages"));
    EXPECT_EQ(ui.defaults.boolean("settings.allowMultipleEmulators"), false);
    EXPECT_EQ(ui.defaults.boolean("settings.stopEmulatorOnDriverWindowClose"), false);
    EXPECT_EQ(ui.defaults.string("settings.androidSdkPath"), "/opt/android-sdk");
    // The tap line appears twice because the cancelled request logged one too, while only the
    // second attempt produced a confirmation line.
    EXPECT_EQ(log.category("SettingsView"), (std::vector<std::string>{"INFO User tapped 'Reset All to Defaults'",
                                                                      "INFO User tapped 'Reset All to Defaults'",
                                                                      "INFO User confirmed 'Reset All to Defaults'"}));
    // The open window hears of values changed by the reset.
    changes = 0;
    // The counter was cleared after confirmReset returned, so a count above zero proves that
    // notices are delivered through the event queue. Without this call the check below would see
    // 0.
    testing::processEvents();
    EXPECT_GT(changes, 0);
    EXPECT_EQ(model->numberText(NumberSetting::bootTimeout), "120");
}

TEST_F(SettingsViewModelTest, ServerShowsTheBuildsEnvironment) {
    auto model = makeModel();
    EXPECT_EQ(model->environmentName(), "Staging");
    EXPECT_EQ(model->apiBaseURL(), "https://api.staging.example.test");
}

} // namespace
} // namespace kelvora::ui
