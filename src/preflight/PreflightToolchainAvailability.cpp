/*
 * Answers whether the toolchains can be used, based on the preflight service's report, and handles
 * user-chosen tool paths. Snapshots are built on request from the current report plus the present
 * settings, so nothing is cached here. An override is validated, stored and followed by refresh(),
 * which runs the service's pass on the calling thread. Two flags under one mutex let a single
 * caller do the work while others only leave a request for another pass.
 */
#include "preflight/PreflightToolchainAvailability.h"

#include <filesystem>

#include "config/AppSettings.h"
#include "devices/android/AndroidSDKLocator.h"
#include "devices/ios/HostToolPaths.h"
#include "platform/process/ToolPaths.h"
#include "support/AppLogger.h"

namespace kelvora {

namespace {

const AppLogger& preflightToolchainAvailabilityLog() {
    static const AppLogger logger("ToolchainAvailability");
    return logger;
}

// Gives null for commandLineTools, simulatorRuntimes, avds and simulators, which have no path of
// their own to override. The kinds listed here must match those with an override key in the kInfo
// table, and a new one also needs its validation in applyOverride.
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

// An empty path, a plain file and a path that cannot be examined all count as no folder; the
// error_code overload keeps the last case from throwing.
bool isDirectory(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

} // namespace

PreflightToolchainAvailability::PreflightToolchainAvailability(PreflightService& service, AppSettings& appSettings,
                                                               Clock& clock)
    : service_(service), appSettings_(appSettings), clock_(clock) {}

// Takes the service's own locator, so the paths shown come from the same object that the probes
// ask.
ToolchainSnapshot PreflightToolchainAvailability::makeSnapshot(const PreflightReport& report) const {
    return ToolchainSnapshot::make(report, service_.androidLocator(), appSettings_.defaults());
}

std::optional<ToolchainSnapshot> PreflightToolchainAvailability::snapshot() const {
    const auto report = service_.report();
    if (!report) return std::nullopt;
    return makeSnapshot(*report);
}

// The report is dropped on purpose of the signature: a slot calls snapshot() to get the new state.
// Storing an override does not fire this by itself; the report of the pass that follows does.
Connection PreflightToolchainAvailability::observeSnapshot(std::function<void()> slot) {
    return service_.observeReport([slot = std::move(slot)](const std::optional<PreflightReport>&) { slot(); });
}

Connection PreflightToolchainAvailability::observeRefreshing(std::function<void(bool)> slot) {
    return isRefreshing_.changed.connect([slot = std::move(slot)](const bool& v) { slot(v); });
}

// A report restored from an earlier session counts too. One made 23 hours ago is kept, one of
// exactly 24 hours is re-checked, and having none leads straight to a pass.
void PreflightToolchainAvailability::refreshIfStale() {
    if (const auto report = service_.report(); report && clock_.now() - report->generatedAt < freshFor) {
        preflightToolchainAvailabilityLog().info("Toolchain snapshot is fresh — skipping re-check");
        return;
    }
    refresh();
}

void PreflightToolchainAvailability::refresh() {
    {
        // The mutex covers only the flags. It is not held during runAll or while observers are
        // told, so other threads can leave their request at once.
        std::lock_guard lock(mutex_);
        if (running_) {
            // Remembered, so that what changed meanwhile (an override) gets its own verdicts.
            rerunAsked_ = true;
            preflightToolchainAvailabilityLog().info("Toolchain re-check already in flight — re-checking once more when it ends");
            return;
        }
        running_ = true;
    }
    isRefreshing_.set(true);
    try {
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                // Cleared before the pass begins: a request made up to here is served by the pass
                // about to start, and one made later asks for another. The flag is no counter, so
                // five requests during a pass lead to one more.
                rerunAsked_ = false;
            }
            const auto report = service_.runAll();
            preflightToolchainAvailabilityLog().info(std::string("Toolchain re-checked — allOk=") + (report.allOk() ? "true" : "false"));
            std::lock_guard lock(mutex_);
            // The test and the clearing of running_ share one lock. Otherwise a request could
            // arrive between them, see a pass still running and never be served.
            if (!rerunAsked_) {
                running_ = false;
                break;
            }
        }
    } catch (...) {
        // runAll turns failures into checks; this is for the rest (no thread for a probe).
        {
            std::lock_guard lock(mutex_);
            // Left true, it would turn every later refresh() into a request that no running loop
            // picks up.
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
        preflightToolchainAvailabilityLog().error("applyOverride called for " + raw + ", which has no override key");
        return std::nullopt;
    }
    std::string stored = path;
    std::optional<ToolchainOverrideRejection> rejection;
    switch (kind) {
    case ToolchainCheckKind::xcode:
        // The user picks the application bundle, but the setting holds the developer folder inside
        // it: /Applications/Xcode.app is stored as /Applications/Xcode.app/Contents/Developer.
        stored = path + "/Contents/Developer";
        if (!simctlExists(stored)) {
            preflightToolchainAvailabilityLog().warning("Rejected Xcode override at " + path + " — no Contents/Developer/usr/bin/simctl");
            rejection = ToolchainOverrideRejection::notAnXcode;
        }
        break;
    case ToolchainCheckKind::androidSdk:
        if (!AndroidSDKLocator::isSdkRoot(path)) {
            preflightToolchainAvailabilityLog().warning("Rejected Android SDK override at " + path + " — not an SDK root");
            rejection = ToolchainOverrideRejection::notAnSdkRoot;
        }
        break;
    case ToolchainCheckKind::adb:
    case ToolchainCheckKind::emulator:
        if (!ToolPaths::isExecutableFile(path)) {
            preflightToolchainAvailabilityLog().warning("Rejected " + raw + " override at " + path + " — not a runnable file");
            rejection = ToolchainOverrideRejection::notRunnable;
        }
        break;
    default:  // buildTools, avdFolder
        if (!isDirectory(path)) {
            preflightToolchainAvailabilityLog().warning("Rejected " + raw + " override at " + path + " — not a folder");
            rejection = ToolchainOverrideRejection::notAFolder;
        }
        break;
    }
    // A refused path leaves the earlier override in place and starts no pass.
    if (rejection) return rejection;
    setting->set(stored);
    preflightToolchainAvailabilityLog().info(raw + " override set to " + path);
    // Comes after the setting is stored, so that the pass works with the new path. If another
    // thread is already re-checking, this returns at once and the new verdicts arrive later
    // through the observers.
    refresh();
    return std::nullopt;
}

void PreflightToolchainAvailability::clearOverride(ToolchainCheckKind kind) {
    auto* setting = overrideSetting(appSettings_, kind);
    if (!setting) return;
    setting->set(std::nullopt);  // also removes the key
    preflightToolchainAvailabilityLog().info(std::string(toRaw(kind)) + " override cleared — back to auto-detection");
    refresh();
}

} // namespace kelvora
