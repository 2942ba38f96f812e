/*
 * Manages the stored user settings, including their reset and the language the process launches
 * with. The language lives in two places, the appLanguage setting and the list under
 * appleLanguagesKey, and applyLanguage writes the second. At start-up activateLaunchLanguage reads
 * that list back and makes its first entry ICU's default locale.
 */
#include "config/AppSettings.h"

#include <unicode/locid.h>

namespace kelvora {

AppSettings& AppSettings::shared() {
    static AppSettings* instance = new AppSettings(UserDefaults::standard()); // lives for the whole process
    return *instance;
}

AppSettings::AppSettings(UserDefaults& defaults) : defaults_(defaults) {
    // A language that is no longer offered does not survive start-up; an unknown code
    // already read as system and stays stored as it is.
    if (!isSelectable(appLanguage.get())) appLanguage.set(SupportedLanguage::system);
}

// Artifact upload, usage statistics, the download cache limit and the tool paths are left alone
// whatever the flag says.
void AppSettings::resetToDefaults(bool includeLanguageAndEmulators) {
    defaultSessionTimeout.reset();
    finalizationCountdown.reset();
    emulatorStopWait.reset();
    bootTimeout.reset();
    screenshotWindowMaxScreenPercent.reset();
    screenshotMinMagnification.reset();
    screenshotMaxMagnification.reset();
    goToLineDebounceMs.reset();
    filterDebounceMs.reset();
    memoryRefreshInterval.reset();
    memoryThresholdMB.reset();
    lockPrefilledRunWizardFields.reset();
    lastAuthProvider.set(std::nullopt);
    if (includeLanguageAndEmulators) {
        appLanguage.set(SupportedLanguage::system);
        // Setting appLanguage and writing the launch list are separate steps; this one removes the
        // list, so no earlier choice of language stays in it.
        applyLanguage(SupportedLanguage::system);
        allowMultipleEmulators.set(false);
        stopEmulatorOnDriverWindowClose.set(false);
    }
}

void AppSettings::applyLanguage(SupportedLanguage language) {
    // System is expressed by the absence of the list, not by a code; any other language becomes a
    // list of one.
    if (language == SupportedLanguage::system) defaults_.remove(appleLanguagesKey);
    else defaults_.setStringArray(appleLanguagesKey, {std::string(toRaw(language))});
    defaults_.synchronize();
}

std::optional<std::string> AppSettings::launchLanguage() const {
    const auto codes = defaults_.stringArray(appleLanguagesKey);
    // Only the first code counts: an empty one gives nullopt even if others follow it.
    if (!codes || codes->empty() || codes->front().empty()) return std::nullopt;
    return codes->front();
}

std::optional<std::string> AppSettings::activateLaunchLanguage() const {
    const auto code = launchLanguage();
    if (!code) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const auto locale = icu::Locale::forLanguageTag(*code, status);
    // A tag can parse and still name no language, as "und" does, so the language part is tested
    // too. A rejected tag leaves the default locale unchanged.
    if (U_FAILURE(status) || locale.isBogus() || *locale.getLanguage() == '\0') return std::nullopt;
    // Before any other thread starts: ICU's default locale is process-wide.
    icu::Locale::setDefault(locale, status);
    if (U_FAILURE(status)) return std::nullopt;
    // This is ICU's spelling of the locale, not the stored tag: "pt-BR" comes back as "pt_BR".
    return std::string(locale.getName());
}

std::vector<std::string_view> AppSettings::keys() const {
    // The list is kept by hand, so a new setting has to be added here to be included.
    return {
        defaultSessionTimeout.key(), finalizationCountdown.key(), emulatorStopWait.key(), bootTimeout.key(),
        screenshotWindowMaxScreenPercent.key(), screenshotMinMagnification.key(), screenshotMaxMagnification.key(),
        goToLineDebounceMs.key(), filterDebounceMs.key(), memoryRefreshInterval.key(), memoryThresholdMB.key(),
        allowMultipleEmulators.key(), stopEmulatorOnDriverWindowClose.key(), lockPrefilledRunWizardFields.key(),
        autoUploadArtifacts.key(), usageStatisticsEnabled.key(), artifactDownloadCacheMaxBytes.key(),
        lastAuthProvider.key(), appLanguage.key(), androidSdkPath.key(), androidAdbPath.key(),
        androidEmulatorPath.key(), androidBuildToolsPath.key(), androidAvdHome.key(), xcodeDeveloperDir.key(),
    };
}

} // namespace kelvora
