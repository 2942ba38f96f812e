/*
 * Checks the app settings kept in UserDefaults: how they load when an AppSettings is constructed,
 * and how setters, reset and language changes reach the store. A setting loads from its own key
 * and falls back to a default when the stored type does not fit, while its setter updates the
 * value in memory, tells observers about a change and updates the key. The language takes a second
 * step, applyLanguage, which sets AppleLanguages. A second AppSettings on the same store stands
 * for a restart.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unicode/locid.h>

#include "config/AppSettings.h"
#include "logs/RunText.h"
#include "logs/RunTextBundleCache.h"
#include "support/FileUtil.h"
#include "testing/TestHelpers.h"

namespace kelvora {
namespace {

class AppSettingsTest : public ::testing::Test {
protected:
    // googletest builds a new fixture for every test, so no stored key carries over from one test
    // to the next.
    UserDefaults defaults;
};

TEST_F(AppSettingsTest, EmptyDefaultsGiveTheDefaultsAndWriteNothing) {
    AppSettings s(defaults);
    EXPECT_EQ(s.defaultSessionTimeout(), 120);
    EXPECT_EQ(s.finalizationCountdown(), 5);
    EXPECT_EQ(s.emulatorStopWait(), 3);
    EXPECT_EQ(s.bootTimeout(), 120);
    EXPECT_EQ(s.screenshotWindowMaxScreenPercent(), 50);
    EXPECT_DOUBLE_EQ(s.screenshotMinMagnification(), 0.1);
    EXPECT_DOUBLE_EQ(s.screenshotMaxMagnification(), 10.0);
    EXPECT_EQ(s.goToLineDebounceMs(), 500);
    EXPECT_EQ(s.filterDebounceMs(), 250);
    EXPECT_EQ(s.memoryRefreshInterval(), 10);
    EXPECT_EQ(s.memoryThresholdMB(), 500);
    EXPECT_FALSE(s.allowMultipleEmulators());
    EXPECT_FALSE(s.stopEmulatorOnDriverWindowClose());
    EXPECT_TRUE(s.lockPrefilledRunWizardFields());
    EXPECT_TRUE(s.autoUploadArtifacts());
    EXPECT_TRUE(s.usageStatisticsEnabled());
    // 2 GiB is one more than a signed 32-bit integer holds, so this setting needs a wider type.
    EXPECT_EQ(s.artifactDownloadCacheMaxBytes(), 2147483648LL);
    EXPECT_EQ(s.lastAuthProvider(), std::nullopt);
    EXPECT_EQ(s.appLanguage(), SupportedLanguage::system);
    EXPECT_EQ(s.androidSdkPath(), std::nullopt);
    EXPECT_EQ(s.xcodeDeveloperDir(), std::nullopt);
    EXPECT_TRUE(defaults.keys().empty());
    // A new setting changes this count, and its key must start with the nine characters compared
    // below.
    EXPECT_EQ(s.keys().size(), 25u);
    for (auto key : s.keys()) EXPECT_EQ(key.substr(0, 9), "settings.");
}

TEST_F(AppSettingsTest, StoredValuesOfTheWrongTypeFallBackAndAreNotClamped) {
    defaults.setString("settings.defaultSessionTimeout", "90");
    // Loading does not apply the setters' limits: 10 is kept although the setter would raise it to
    // 50, and the refresh interval stays 0 although its setter stops at 1. Code that reads these
    // values has to cope with such numbers.
    defaults.setInteger("settings.memoryThresholdMB", 10);
    defaults.setInteger("settings.memoryRefreshInterval", 0);
    defaults.setString("settings.allowMultipleEmulators", "true");
    // An integer is accepted for a floating-point setting, so 4 loads as 4.0, but the fractional
    // 90.5 does not fit an integer setting and gives the default 120.
    defaults.setInteger("settings.screenshotMaxMagnification", 4);
    defaults.setNumber("settings.bootTimeout", 90.5);
    defaults.setString("settings.lastAuthProvider", "Google");
    // An empty string in the store loads as an empty path, which is distinct from an absent key.
    defaults.setString("settings.androidAvdHome", "");
    AppSettings s(defaults);
    EXPECT_EQ(s.defaultSessionTimeout(), 120);
    EXPECT_EQ(s.memoryThresholdMB(), 10);
    EXPECT_EQ(s.memoryRefreshInterval(), 0);
    EXPECT_FALSE(s.allowMultipleEmulators());
    EXPECT_DOUBLE_EQ(s.screenshotMaxMagnification(), 4.0);
    EXPECT_EQ(s.bootTimeout(), 120);
    EXPECT_EQ(s.lastAuthProvider(), std::nullopt);
    EXPECT_EQ(s.androidAvdHome(), std::optional<std::string>(""));
}

TEST_F(AppSettingsTest, LanguageCodesOnLoad) {
    struct Row {
        std::optional<std::string> stored;
        SupportedLanguage loaded;
        std::optional<std::string> storedAfter;
    };
    // Codes such as "xx" and "EN" load as system and leave the stored text alone. "fr" and "sv"
    // load as system too, but their key is rewritten to "system", so construction can write to the
    // store.
    const Row rows[] = {
        {std::nullopt, SupportedLanguage::system, std::nullopt},
        {"pt-BR", SupportedLanguage::portuguese, "pt-BR"},
        {"uk", SupportedLanguage::ukrainian, "uk"},
        {"fr", SupportedLanguage::system, "system"},
        {"sv", SupportedLanguage::system, "system"},
        {"xx", SupportedLanguage::system, "xx"},
        {"EN", SupportedLanguage::system, "EN"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.stored.value_or("(absent)"));
        UserDefaults d;
        if (r.stored) d.setString("settings.appLanguage", *r.stored);
        AppSettings s(d);
        EXPECT_EQ(s.appLanguage(), r.loaded);
        EXPECT_EQ(d.string("settings.appLanguage"), r.storedAfter);
    }
}

TEST_F(AppSettingsTest, SettersClampNotifyOnChangeAndAlwaysWrite) {
    AppSettings s(defaults);
    std::vector<int> seen;
    // Observing does not deliver the current value: seen ends as {50}, without the initial 500.
    // The observer gets the clamped number, not the 10 passed in.
    auto c = s.memoryThresholdMB.observe([&](const int& v) { seen.push_back(v); });
    s.memoryThresholdMB.set(10);
    EXPECT_EQ(s.memoryThresholdMB(), 50);
    EXPECT_EQ(defaults.integer("settings.memoryThresholdMB"), 50);
    s.memoryRefreshInterval.set(0);
    EXPECT_EQ(s.memoryRefreshInterval(), 1);
    s.memoryRefreshInterval.set(-5);
    EXPECT_EQ(defaults.integer("settings.memoryRefreshInterval"), 1);

    // With the key removed behind the object's back and 50 already in memory, the key can come
    // back only if the setter writes without a change.
    defaults.remove("settings.memoryThresholdMB");
    s.memoryThresholdMB.set(50); // same value: no notification, written anyway
    EXPECT_EQ(seen, std::vector<int>{50});
    EXPECT_EQ(defaults.integer("settings.memoryThresholdMB"), 50);

    // Ten GiB overflows 32 bits, so both the write and the load through a fresh AppSettings are
    // checked.
    s.artifactDownloadCacheMaxBytes.set(10737418240LL);
    EXPECT_EQ(defaults.integer("settings.artifactDownloadCacheMaxBytes"), 10737418240LL);
    EXPECT_EQ(AppSettings(defaults).artifactDownloadCacheMaxBytes(), 10737418240LL);

    s.screenshotMinMagnification.set(0.25);
    EXPECT_EQ(defaults.number("settings.screenshotMinMagnification"), 0.25);
    s.lastAuthProvider.set(AuthProviderKind::apple);
    EXPECT_EQ(defaults.string("settings.lastAuthProvider"), "apple");
    s.appLanguage.set(SupportedLanguage::german);
    EXPECT_EQ(defaults.string("settings.appLanguage"), "de");
}

TEST_F(AppSettingsTest, LocationOverridesRemoveTheKeyWhenEmpty) {
    AppSettings s(defaults);
    int notified = 0;
    auto c = s.androidSdkPath.observe([&](const std::optional<std::string>&) { ++notified; });
    s.androidSdkPath.set("/opt/android-sdk");
    EXPECT_EQ(defaults.string("settings.androidSdkPath"), "/opt/android-sdk");
    // An empty path deletes the key but stays in memory as an empty string, so this object and one
    // loaded later differ: "" here, nullopt there.
    s.androidSdkPath.set("");
    EXPECT_FALSE(defaults.contains("settings.androidSdkPath"));
    EXPECT_EQ(s.androidSdkPath(), std::optional<std::string>(""));
    EXPECT_EQ(AppSettings(defaults).androidSdkPath(), std::nullopt);
    s.xcodeDeveloperDir.set("/Applications/Xcode.app/Contents/Developer");
    s.xcodeDeveloperDir.set(std::nullopt);
    EXPECT_FALSE(defaults.contains("settings.xcodeDeveloperDir"));
    EXPECT_EQ(notified, 2);
}

TEST_F(AppSettingsTest, ResetKeepsOrResetsLanguageAndEmulatorSwitchesByFlag) {
    // With the flag false, the language, its AppleLanguages entry and the two emulator switches
    // survive the reset; with true they return to their defaults. The upload and statistics
    // switches, the cache limit and the adb path are kept in both runs, while the boot timeout,
    // the memory threshold, the field lock and the last provider are reset in both.
    for (bool flag : {false, true}) {
        SCOPED_TRACE(flag);
        UserDefaults d;
        AppSettings s(d);
        s.bootTimeout.set(300);
        s.memoryThresholdMB.set(900);
        s.lockPrefilledRunWizardFields.set(false);
        s.lastAuthProvider.set(AuthProviderKind::google);
        s.appLanguage.set(SupportedLanguage::italian);
        s.applyLanguage(SupportedLanguage::italian);
        s.allowMultipleEmulators.set(true);
        s.stopEmulatorOnDriverWindowClose.set(true);
        s.autoUploadArtifacts.set(false);
        s.usageStatisticsEnabled.set(false);
        s.artifactDownloadCacheMaxBytes.set(1);
        s.androidAdbPath.set("/usr/bin/adb");

        s.resetToDefaults(flag);
        EXPECT_EQ(s.bootTimeout(), 120);
        EXPECT_EQ(s.memoryThresholdMB(), 500);
        EXPECT_TRUE(s.lockPrefilledRunWizardFields());
        EXPECT_EQ(s.lastAuthProvider(), std::nullopt);
        EXPECT_FALSE(d.contains("settings.lastAuthProvider"));
        EXPECT_EQ(s.appLanguage(), flag ? SupportedLanguage::system : SupportedLanguage::italian);
        // The reset stores the word "system" instead of removing the key, whereas the last
        // provider's key is removed.
        EXPECT_EQ(d.string("settings.appLanguage"), flag ? "system" : "it");
        EXPECT_EQ(d.contains("AppleLanguages"), !flag);
        EXPECT_EQ(s.allowMultipleEmulators(), !flag);
        EXPECT_EQ(s.stopEmulatorOnDriverWindowClose(), !flag);
        EXPECT_FALSE(s.autoUploadArtifacts());
        EXPECT_FALSE(s.usageStatisticsEnabled());
        EXPECT_EQ(s.artifactDownloadCacheMaxBytes(), 1);
        EXPECT_EQ(s.androidAdbPath(), std::optional<std::string>("/usr/bin/adb"));
    }
}

TEST_F(AppSettingsTest, ApplyLanguageSetsOrRemovesAppleLanguages) {
    AppSettings s(defaults);
    s.applyLanguage(SupportedLanguage::english);
    EXPECT_EQ(defaults.stringArray("AppleLanguages"), std::vector<std::string>{"en"});
    s.applyLanguage(SupportedLanguage::portuguese);
    EXPECT_EQ(defaults.stringArray("AppleLanguages"), std::vector<std::string>{"pt-BR"});
    // For system the key is removed, because "system" is not a language code that could stand in
    // the list.
    s.applyLanguage(SupportedLanguage::system);
    EXPECT_FALSE(defaults.contains("AppleLanguages"));
}

// ICU's default locale belongs to the whole process. The fixture saves it before the test body and
// puts it back in the destructor, which also runs after a failed assertion, so a changed locale
// does not leak into later tests.
class LaunchLanguageTest : public AppSettingsTest {
protected:
    ~LaunchLanguageTest() override {
        // ICU calls do nothing when handed a failing status, so it has to start as U_ZERO_ERROR.
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(saved_, status);
    }
    const icu::Locale saved_ = icu::Locale::getDefault();
};

TEST_F(LaunchLanguageTest, TheLanguageChosenBeforeALaunchIsTheLanguageOfItsRunTexts) {
    TempDir resources;
    // The folder name uses the hyphen form pt-BR, while the locale asked for later is pt_BR; the
    // bundle lookup has to match the two.
    testing::writeTextFile(resources / "pt-BR.lproj" / "LogStrings.json", R"({"PAUSE %@": "PAUSA %@"})");
    const RunTextBundleCache bundles(resources.path());

    {
        // This block stands for the first launch: its object is gone before the next one loads
        // from the same store.
        AppSettings first(defaults);
        EXPECT_EQ(first.activateLaunchLanguage(), std::nullopt);  // the system's language holds
        EXPECT_EQ(RunText::currentLocale(), saved_.getName());
        first.appLanguage.set(SupportedLanguage::portuguese);
        first.applyLanguage(first.appLanguage());
        EXPECT_EQ(RunText::currentLocale(), saved_.getName());  // not before the next launch
    }

    AppSettings next(defaults);
    EXPECT_EQ(next.launchLanguage(), "pt-BR");
    // The first launch returned nullopt and left the locale alone; this one returns the name it
    // activated. The argument "3" then replaces %@ in the translated "PAUSA %@".
    EXPECT_EQ(next.activateLaunchLanguage(), "pt_BR");
    EXPECT_EQ(RunText::currentLocale(), "pt_BR");
    EXPECT_EQ(RunText("PAUSE %@", std::string(RunText::logStrings), {"3"}, bundles).resolved(RunText::currentLocale(), bundles),
              "PAUSA 3");
}

TEST(SupportedLanguageTest, CodesNamesAndPickerOrder) {
    // The enumeration has 21 values but the picker offers seven, in the order listed below. Codes
    // match whole: "pt" is not taken for "pt-BR".
    EXPECT_EQ(allCases<SupportedLanguage>().size(), 21u);
    EXPECT_EQ(toRaw(SupportedLanguage::portuguese), "pt-BR");
    EXPECT_EQ(fromRaw<SupportedLanguage>("cs"), SupportedLanguage::czech);
    EXPECT_EQ(fromRaw<SupportedLanguage>("pt"), std::nullopt);
    EXPECT_EQ(displayName(SupportedLanguage::japanese), "日本語");
    EXPECT_EQ(displayName(SupportedLanguage::system), "System");
    const auto picker = selectableLanguages();
    EXPECT_EQ(std::vector<SupportedLanguage>(picker.begin(), picker.end()),
              (std::vector<SupportedLanguage>{SupportedLanguage::system, SupportedLanguage::english,
                                              SupportedLanguage::spanish, SupportedLanguage::italian,
                                              SupportedLanguage::portuguese, SupportedLanguage::russian,
                                              SupportedLanguage::ukrainian}));
}

} // namespace
} // namespace kelvora
