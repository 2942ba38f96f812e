/*
 * Turns a finished preflight report into the rows and override states of the Environment window,
 * and filters those rows by platform. Verdicts and details come from the report, while paths,
 * their sources and the overrides are looked up when make runs, so the two can stem from different
 * moments. The detail and row templates bring checks with different value types into one row
 * shape. The filters work on the stored rows alone and look nothing up again.
 */
#include "preflight/ToolchainSnapshot.h"

#include "devices/android/AndroidSDKLocator.h"
#include "devices/ios/HostToolPaths.h"
#include "domain/Platform.h"
#include "platform/process/ToolPaths.h"
#include "preflight/PreflightReport.h"
#include "support/UserDefaults.h"

namespace kelvora {

namespace {

// Kinds left to the default, such as androidSdk or buildTools, can fail and still show as failed
// without appearing in failingRows.
bool blocksRun(ToolchainCheckKind kind) {
    switch (kind) {
    case ToolchainCheckKind::xcode:
    case ToolchainCheckKind::simulatorRuntimes:
    case ToolchainCheckKind::simulators:
    case ToolchainCheckKind::adb:
    case ToolchainCheckKind::emulator:
    case ToolchainCheckKind::avds:
        return true;
    default:
        return false;
    }
}

template <class V>
std::string detailOf(const PreflightCheck<V>& check) {
    // The value is read only after this test; a failed check has a reason to show instead.
    if (!check.isOk()) return check.reason();
    // The bool case has to come before the last one: std::to_string accepts a bool too and would
    // show "1" instead of "true".
    if constexpr (std::is_same_v<V, std::string>) return *check.value();
    else if constexpr (std::is_same_v<V, bool>) return *check.value() ? "true" : "false";
    else return std::to_string(*check.value());
}

template <class V>
ToolchainRow row(ToolchainCheckKind kind, const PreflightCheck<V>& check, std::optional<std::string> path,
                 PreflightRemediation remediation, std::optional<ToolchainPathSource> source) {
    return {kind, check.isOk(), detailOf(check), std::move(path), std::move(remediation), std::move(source)};
}

const auto kXcodeApp = PreflightRemediation::openApp("com.apple.dt.Xcode");
const auto kAndroidStudio = PreflightRemediation::openApp("com.google.android.studio");

} // namespace

ToolchainSnapshot ToolchainSnapshot::make(const PreflightReport& r, const AndroidSDKLocator& android,
                                           const UserDefaults& defaults) {
    const auto xcodeDir = resolveXcodeDeveloperDir(defaults, ShellProcessRunner::processEnvironment());
    std::optional<std::string> xcodePath;
    // A resolved developer directory wins over the path the xcodeSelect check reported. With
    // neither, the row has no path but still carries the default location as its source.
    if (xcodeDir) xcodePath = xcodeDir->path;
    else if (r.xcodeSelect.isOk()) xcodePath = *r.xcodeSelect.value();
    const auto xcodeSource = xcodeDir ? xcodeDir->source : ToolchainPathSource::defaultLocation();

    const auto root = android.locateSdkRoot();
    const auto adb = android.locateAdb();
    const auto emulator = android.locateEmulator();
    const auto avdHome = android.locateAvdHome(android.environment());
    // A failed check has no path to give, so the row names the folder expected under the SDK root:
    // root "/sdk" gives "/sdk/build-tools". The adb and emulator rows below fall back in the same
    // way when their located path is empty.
    const auto buildToolsPath = r.buildTools.isOk() ? *r.buildTools.value() : root.path + "/build-tools";
    const auto buildToolsSource = defaults.contains(ToolchainOverrideState::androidBuildToolsPathKey)
                                      ? ToolchainPathSource::manualOverride()
                                      : ToolchainPathSource::derivedFromRoot();

    ToolchainSnapshot s;
    s.rows = {
        row(ToolchainCheckKind::xcode, r.xcodeSelect, xcodePath, PreflightRemediation::pickXcode(), xcodeSource),
        row(ToolchainCheckKind::commandLineTools, r.xcrun, ToolPaths::current().xcrun,
            PreflightRemediation::copyCommand("xcode-select --install"), ToolchainPathSource::systemProvided()),
        row(ToolchainCheckKind::simulatorRuntimes, r.simulatorRuntimes, std::nullopt, kXcodeApp, std::nullopt),
        row(ToolchainCheckKind::androidSdk, r.androidHome, root.path, PreflightRemediation::pickAndroidSdk(), root.source),
        row(ToolchainCheckKind::adb, r.adb, adb.path.empty() ? root.path + "/platform-tools/adb" : adb.path,
            PreflightRemediation::pickAndroidSdk(), adb.source),
        row(ToolchainCheckKind::emulator, r.emulator, emulator.path.empty() ? root.path + "/emulator/emulator" : emulator.path,
            PreflightRemediation::pickAndroidSdk(), emulator.source),
        row(ToolchainCheckKind::buildTools, r.buildTools, buildToolsPath, kAndroidStudio, buildToolsSource),
        row(ToolchainCheckKind::avdFolder, r.avdFolder, avdHome.path, kAndroidStudio, avdHome.source),
        row(ToolchainCheckKind::avds, r.avds, std::nullopt, kAndroidStudio, std::nullopt),
        row(ToolchainCheckKind::simulators, r.simulators, std::nullopt, kXcodeApp, std::nullopt),
    };
    // Kinds without an override key get no entry, so a lookup in the map has to allow for a
    // missing kind.
    for (const auto kind : allToolchainCheckKinds)
        if (const auto key = overrideKey(kind)) s.overrides.emplace(kind, ToolchainOverrideState::read(*key, defaults));
    s.generatedAt = r.generatedAt;
    return s;
}

std::vector<ToolchainRow> ToolchainSnapshot::rowsFor(Platform platform) const {
    std::vector<ToolchainRow> out;
    for (const auto& row : rows)
        if (platformOf(row.kind) == platform) out.push_back(row);
    return out;
}

std::vector<ToolchainRow> ToolchainSnapshot::failingRows(Platform platform) const {
    std::vector<ToolchainRow> out;
    // All three conditions must hold; a failing commandLineTools row, for example, is left out
    // because blocksRun does not list it.
    for (const auto& row : rows)
        if (platformOf(row.kind) == platform && blocksRun(row.kind) && !row.isOk) out.push_back(row);
    return out;
}

} // namespace kelvora
