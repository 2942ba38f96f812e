#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "domain/Platform.h"
#include "platform/process/ShellProcessRunner.h"
#include "support/Clock.h"
#include "support/Uuid.h"

namespace kelvora {

class DeviceDriver;
class ScreenshotAnalysisRepositoryProtocol;
class SimulatorControlling;

// The per-run device and session context of the bricks: a value the bricks return changed.
struct BrickExecutionContext {
    // Runs a tool to completion within a time-out; throws ShellTimeoutError or
    // CancellationError like ShellProcessRunner::run, which it is in production.
    using ProcessRunnerFn = std::function<ShellProcessRunner::ProcessResult(
        const std::string& executable, const std::vector<std::string>& arguments,
        const std::optional<ShellProcessRunner::Environment>& environment, Duration timeout)>;

    Platform platform = Platform::android;
    Uuid sessionId;
    std::filesystem::path logFileURL;    // the session log every run-log event goes to
    std::filesystem::path logFolderURL;  // the session's folder, where screenshots go
    int stepIndex = 0;

    std::string adbPath;
    std::optional<std::string> serial;
    std::optional<std::string> simulatorUDID;

    // A driver injected by the context's creator; answered first by the driver choice.
    std::shared_ptr<DeviceDriver> deviceDriverOverride;
    std::shared_ptr<SimulatorControlling> simulatorControlOverride;

    std::optional<int> lastScreenshotWidth;
    std::optional<int> lastScreenshotHeight;

    bool lastStepSucceeded = false;
    std::optional<bool> rootCompatible;
    bool gestureAgentInstalled = false;
    bool permissionAutoHandle = false;

    ProcessRunnerFn runProcess = [](const std::string& executable, const std::vector<std::string>& arguments,
                                    const std::optional<ShellProcessRunner::Environment>& environment,
                                    Duration timeout) {
        return ShellProcessRunner::run(executable, arguments, environment, timeout);
    };

    std::shared_ptr<ScreenshotAnalysisRepositoryProtocol> screenshotAnalysisRepository;
};

// The driver for the context's device: the injected override, else the iOS simulator driver when
// the platform is iOS and a simulator UDID is set, else the Android driver over adb. Made afresh
// at every use.
std::shared_ptr<DeviceDriver> deviceDriver(const BrickExecutionContext& context);

} // namespace kelvora
