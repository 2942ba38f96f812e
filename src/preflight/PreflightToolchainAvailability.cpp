#include "preflight/PreflightToolchainAvailability.h"

#include <filesystem>

#include "app/AppSettings.h"
#include "devices/ios/HostToolPaths.h"
#include "logs/AppLogger.h"
#include "platform/process/ToolPaths.h"

namespace kelvora {

namespace {

const AppLogger& log() {
    static const AppLogger logger("ToolchainAvailability");
    return logger;
}

template <class V>
std::string detailOf(const PreflightCheck<V>& check) {
    if (!check.isOk()) return check.reason();
    if constexpr (std::is_same_v<V, std::string>) return *check.value();
    else if constexpr (std::is_same_v<V, bool>) return *check.value() ? "true" : "false";
    else return std::to_string(*check.value());
}

template <class V>
ToolchainRow row(ToolchainCheckKind kind, const PreflightCheck<V>& check, std::optional<std::string> path,
                 PreflightRemediation remediation, std::optional<ToolchainPathSource> source) {
    return {kind, check.isOk(), detailOf(check), std::move(path), std::move(remediation), std::move(source)};
}

Setting<std::optional<std::string>>* overrideSetting(AppSettings& settings, ToolchainCheckKind kind) {
    switch (kind) {
    case ToolchainCheckKind::xcode: return &settings.xcodeDeveloperDir;
    case ToolchainCheckKind::androidSdk: return &settings.androidSdkPath;
    case ToolchainCheckKind::adb: return &settings.androidAdbPath;
    case ToolchainCheckKind::emulator: return &settings.androidEmulatorPath;
    case ToolchainCheckKind::buildTools: return &settings.androidBuildToolsPath;
    case ToolchainCheckKind::avdFolder: return &settings.androidAvdHome;
    default: return nullptr;
    }
}

bool isDirectory(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

const auto kXcodeApp = PreflightRemediation::openApp("com.apple.dt.Xcode");
const auto kAndroidStudio = PreflightRemediation::openApp("com.google.android.studio");

} // namespace

PreflightToolchainAvailability::PreflightToolchainAvailability(PreflightService& service, AppSettings& appSettings,
                                                               Clock& clock)
    : service_(service), appSettings_(appSettings), clock_(clock) {}

ToolchainSnapshot PreflightToolchainAvailability::makeSnapshot(const PreflightReport& r) const {
    const auto& android = service_.androidLocator();
    const auto& defaults = appSettings_.defaults();

    const auto xcodeDir = resolveXcodeDeveloperDir();
    std::optional<std::string> xcodePath;
    if (xcodeDir) xcodePath = xcodeDir->path;
    else if (r.xcodeSelect.isOk()) xcodePath = *r.xcodeSelect.value();
    const auto xcodeSource = xcodeDir ? xcodeDir->source : ToolchainPathSource::defaultLocation();

    const auto root = android.locateSdkRoot();
    const auto adb = android.locateAdb();
    const auto emulator = android.locateEmulator();
    const auto avdHome = android.locateAvdHome(android.environment());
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
    for (const auto kind : enumCases<ToolchainCheckKind>())
        if (const auto key = overrideKey(kind)) s.overrides.emplace(kind, ToolchainOverrideState::read(*key, defaults));
    s.generatedAt = r.generatedAt;
    return s;
}

std::optional<ToolchainSnapshot> PreflightToolchainAvailability::snapshot() const {
    const auto report = service_.report();
    if (!report) return std::nullopt;
    return makeSnapshot(*report);
}

Connection PreflightToolchainAvailability::observeSnapshot(std::function<void()> slot) {
    return service_.observeReport([slot = std::move(slot)](const std::optional<PreflightReport>&) { slot(); });
}

Connection PreflightToolchainAvailability::observeRefreshing(std::function<void(bool)> slot) {
    return isRefreshing_.changed.connect([slot = std::move(slot)](const bool& v) { slot(v); });
}

void PreflightToolchainAvailability::refreshIfStale() {
    if (const auto report = service_.report(); report && clock_.now() - report->generatedAt < freshFor) {
        log().info("Toolchain snapshot is fresh — skipping re-check");
        return;
    }
    refresh();
}

void PreflightToolchainAvailability::refresh() {
    {
        std::lock_guard lock(mutex_);
        if (running_) {
            // Remembered, so that what changed meanwhile (an override) gets its own verdicts.
            rerunAsked_ = true;
            log().info("Toolchain re-check already in flight — re-checking once more when it ends");
            return;
        }
        running_ = true;
    }
    isRefreshing_.set(true);
    try {
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                rerunAsked_ = false;
            }
            const auto report = service_.runAll();
            log().info(std::string("Toolchain re-checked — allOk=") + (report.allOk() ? "true" : "false"));
            std::lock_guard lock(mutex_);
            if (!rerunAsked_) {
                running_ = false;
                break;
            }
        }
    } catch (...) {
        // runAll turns failures into checks; this is for the rest (no thread for a probe).
        {
            std::lock_guard lock(mutex_);
            running_ = false;
        }
        isRefreshing_.set(false);
        throw;
    }
    isRefreshing_.set(false);
}

std::optional<ToolchainOverrideRejection> PreflightToolchainAvailability::applyOverride(ToolchainCheckKind kind,
                                                                                        const std::string& path) {
    const std::string raw(toRaw(kind));
    auto* setting = overrideSetting(appSettings_, kind);
    if (!setting) {
        log().error("applyOverride called for " + raw + ", which has no override key");
        return std::nullopt;
    }
    std::string stored = path;
    std::optional<ToolchainOverrideRejection> rejection;
    switch (kind) {
    case ToolchainCheckKind::xcode:
        stored = path + "/Contents/Developer";
        if (!simctlExists(stored)) {
            log().warning("Rejected Xcode override at " + path + " — no Contents/Developer/usr/bin/simctl");
            rejection = ToolchainOverrideRejection::notAnXcode;
        }
        break;
    case ToolchainCheckKind::androidSdk:
        if (!AndroidSDKLocator::isSdkRoot(path)) {
            log().warning("Rejected Android SDK override at " + path + " — not an SDK root");
            rejection = ToolchainOverrideRejection::notAnSdkRoot;
        }
        break;
    case ToolchainCheckKind::adb:
    case ToolchainCheckKind::emulator:
        if (!ToolPaths::isExecutableFile(path)) {
            log().warning("Rejected " + raw + " override at " + path + " — not a runnable file");
            rejection = ToolchainOverrideRejection::notRunnable;
        }
        break;
    default:  // buildTools, avdFolder
        if (!isDirectory(path)) {
            log().warning("Rejected " + raw + " override at " + path + " — not a folder");
            rejection = ToolchainOverrideRejection::notAFolder;
        }
        break;
    }
    if (rejection) return rejection;
    setting->set(stored);
    log().info(raw + " override set to " + path);
    refresh();
    return std::nullopt;
}

void PreflightToolchainAvailability::clearOverride(ToolchainCheckKind kind) {
    auto* setting = overrideSetting(appSettings_, kind);
    if (!setting) return;
    setting->set(std::nullopt);  // also removes the key
    log().info(std::string(toRaw(kind)) + " override cleared — back to auto-detection");
    refresh();
}

} // namespace kelvora
