#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devices/android/AndroidSDKLocator.h"
#include "platform/process/ShellProcessRunner.h"
#include "preflight/PreflightReport.h"
#include "support/Clock.h"
#include "support/Signal.h"

namespace kelvora {

class UserDefaults;

// Probes the Xcode and Android SDK toolchains and keeps the outcome as the current report,
// which survives restarts in the user defaults ("KLV_PREFLIGHT_REPORT"). Where the tools are
// is the device layers' business (AndroidSDKLocator, resolveXcodeDeveloperDir, ToolPaths).
// Thread-safe; runAll blocks while the probes run, side by side.
class PreflightService {
public:
    // Runs a tool to completion under a time-out, as ShellProcessRunner::run does.
    using RunProcess = std::function<ShellProcessRunner::ProcessResult(
        const std::string& executable, const std::vector<std::string>& arguments,
        const std::optional<ShellProcessRunner::Environment>& environment, Duration timeout)>;

    static constexpr std::string_view cacheKey = "KLV_PREFLIGHT_REPORT";

    // Loads the cached report; one that no longer decodes is dropped with a warning.
    PreflightService(RunProcess runProcess, UserDefaults& userDefaults, Clock& clock = Clock::system(),
                     AndroidSDKLocator androidLocator = {});
    PreflightService(const PreflightService&) = delete;
    PreflightService& operator=(const PreflightService&) = delete;

    // The production RunProcess: ShellProcessRunner::run.
    static RunProcess shellRunner();

    std::optional<PreflightReport> report() const { return report_.get(); }
    // Told the new report when a pass produced one that differs from the current one.
    [[nodiscard]] Connection observeReport(std::function<void(const std::optional<PreflightReport>&)> slot) {
        return report_.changed.connect(std::move(slot));
    }

    // Runs the twelve probes, makes the new report current, stores it and returns it.
    // Never throws: every failure is a failed check. Two overlapping calls run two passes.
    PreflightReport runAll();

    const AndroidSDKLocator& androidLocator() const { return android_; }

private:
    void loadCachedReport();
    void storeReport(const PreflightReport& report);

    RunProcess runProcess_;
    UserDefaults& userDefaults_;
    Clock& clock_;
    AndroidSDKLocator android_;
    ObservableValue<std::optional<PreflightReport>> report_;
};

} // namespace kelvora
