#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/AuthProviderKind.h"
#include "config/SupportedLanguage.h"
#include "platform/process/ToolchainOverrideState.h"
#include "support/Setting.h"
#include "support/UserDefaults.h"

namespace kelvora {

// The user's preferences, one typed Setting per "settings." key of the user defaults.
// Each is read with get() and written with set(): set() clamps where noted, tells the
// setting's observers only when the value changed, and writes the key at once, every time.
// The members below are the table of settings: key, default and write clamp.
class AppSettings {
public:
    // The process-wide settings over UserDefaults::standard(), created on first use.
    static AppSettings& shared();

    explicit AppSettings(UserDefaults& defaults);
    AppSettings(const AppSettings&) = delete;
    AppSettings& operator=(const AppSettings&) = delete;

    UserDefaults& defaults() const { return defaults_; }

private:
    UserDefaults& defaults_;

public:
    Setting<int> defaultSessionTimeout{defaults_, {"settings.defaultSessionTimeout", 120}};
    Setting<int> finalizationCountdown{defaults_, {"settings.finalizationCountdown", 5}};
    Setting<int> emulatorStopWait{defaults_, {"settings.emulatorStopWait", 3}};
    Setting<int> bootTimeout{defaults_, {"settings.bootTimeout", 120}};
    Setting<int> screenshotWindowMaxScreenPercent{defaults_, {"settings.screenshotWindowMaxScreenPercent", 50}};
    Setting<double> screenshotMinMagnification{defaults_, {"settings.screenshotMinMagnification", 0.1}};
    Setting<double> screenshotMaxMagnification{defaults_, {"settings.screenshotMaxMagnification", 10.0}};
    Setting<int> goToLineDebounceMs{defaults_, {"settings.goToLineDebounceMs", 500}};
    Setting<int> filterDebounceMs{defaults_, {"settings.filterDebounceMs", 250}};
    Setting<int> memoryRefreshInterval{defaults_, {"settings.memoryRefreshInterval", 10, atLeast<1>}};
    Setting<int> memoryThresholdMB{defaults_, {"settings.memoryThresholdMB", 500, atLeast<50>}};
    Setting<bool> allowMultipleEmulators{defaults_, {"settings.allowMultipleEmulators", false}};
    Setting<bool> stopEmulatorOnDriverWindowClose{defaults_, {"settings.stopEmulatorOnDriverWindowClose", false}};
    Setting<bool> lockPrefilledRunWizardFields{defaults_, {"settings.lockPrefilledRunWizardFields", true}};
    Setting<bool> autoUploadArtifacts{defaults_, {"settings.autoUploadArtifacts", true}};
    Setting<bool> usageStatisticsEnabled{defaults_, {"settings.usageStatisticsEnabled", true}};
    Setting<std::int64_t> artifactDownloadCacheMaxBytes{defaults_, {"settings.artifactDownloadCacheMaxBytes", 2147483648LL}};
    Setting<std::optional<AuthProviderKind>> lastAuthProvider{defaults_, {"settings.lastAuthProvider", std::nullopt}};
    // A stored code of a language the pickers do not offer loads as system (written back).
    Setting<SupportedLanguage> appLanguage{defaults_, {"settings.appLanguage", SupportedLanguage::system}};
    // Tool location overrides: none or an empty text removes the key.
    Setting<std::optional<std::string>> androidSdkPath{defaults_, {ToolchainOverrideState::androidSdkPathKey, std::nullopt}};
    Setting<std::optional<std::string>> androidAdbPath{defaults_, {ToolchainOverrideState::androidAdbPathKey, std::nullopt}};
    Setting<std::optional<std::string>> androidEmulatorPath{defaults_, {ToolchainOverrideState::androidEmulatorPathKey, std::nullopt}};
    Setting<std::optional<std::string>> androidBuildToolsPath{defaults_, {ToolchainOverrideState::androidBuildToolsPathKey, std::nullopt}};
    Setting<std::optional<std::string>> androidAvdHome{defaults_, {ToolchainOverrideState::androidAvdHomeKey, std::nullopt}};
    Setting<std::optional<std::string>> xcodeDeveloperDir{defaults_, {ToolchainOverrideState::xcodeDeveloperDirKey, std::nullopt}};

    // The user-defaults key that carries the preferred language of the next launch.
    static constexpr std::string_view appleLanguagesKey = "AppleLanguages";

    // Puts the preferences back to their defaults. With `includeLanguageAndEmulators` (the
    // Settings window's reset) also the language (applied) and the two emulator switches.
    // The upload, statistics and cache settings and the location overrides are kept.
    void resetToDefaults(bool includeLanguageAndEmulators);

    // Makes `language` the preferred language of the next launch: removes "AppleLanguages"
    // for system, otherwise sets it to the list holding the one code. The running process
    // keeps its language.
    void applyLanguage(SupportedLanguage language);

    // The language of this launch: the first code the previous launch left in
    // "AppleLanguages" ("pt-BR"), or none when the system's language holds.
    std::optional<std::string> launchLanguage() const;
    // At start-up, before applyLanguage: makes the launch language the process's locale, which
    // run texts and the user interface follow. Returns that locale ("pt_BR"), or none when the
    // system's language holds.
    std::optional<std::string> activateLaunchLanguage() const;

    // Every key of the table, in declaration order.
    std::vector<std::string_view> keys() const;
};

} // namespace kelvora
