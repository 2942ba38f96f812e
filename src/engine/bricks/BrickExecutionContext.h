#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "domain/Platform.h"
#include "domain/TestSession.h"
#include "domain/script/StepParameterEnums.h"
#include "platform/process/ShellProcessRunner.h"
#include "support/Clock.h"
#include "support/Uuid.h"
#include "vision/analysis/ScreenFrameSignature.h"

namespace kelvora {

class AppInstalling;
class DeviceDriver;
class EmulatorControlling;
class FileStorageServiceProtocol;
class ScreenshotAnalysisRepositoryProtocol;
class SimulatorControlling;
class TestFileInfoRepositoryProtocol;

// The per-run device and session context of the bricks: a value the bricks return changed.
// Each step attempt works on its own copy; the shared services it holds (repositories,
// overrides) are reached from the attempt's thread and must be safe from several threads.
struct BrickExecutionContext {
    // Runs a tool to completion within a time-out; throws ShellTimeoutError, and
    // CancellationError once `stop` is requested (the child is then ended), like
    // ShellProcessRunner::run, which it is in production.
    using ProcessRunnerFn = std::function<ShellProcessRunner::ProcessResult(
        const std::string& executable, const std::vector<std::string>& arguments,
        const std::optional<ShellProcessRunner::Environment>& environment, Duration timeout, std::stop_token stop)>;

    Uuid sessionId;
    std::string adbPath;
    std::string avdName;
    std::filesystem::path logFileURL;    // the session log every run-log event goes to
    std::filesystem::path logFolderURL;  // the session's folder, where screenshots and the logcat capture go
    Platform platform = Platform::android;
    std::optional<std::string> serial;
    std::optional<std::string> simulatorUDID;
    std::optional<std::string> installedBundleId;
    std::optional<std::string> installedApkPath;
    std::optional<std::string> installedPackageName;

    // The element the last search found (screenshot pixels) and what is known of it.
    std::optional<int> foundElementX;
    std::optional<int> foundElementY;
    std::optional<ScreenFrameSignature> foundElementFrame;
    std::optional<int> foundElementWidth;
    std::optional<int> foundElementHeight;
    // The pixel size of the screenshot stored coordinates refer to, handed to taps and swipes.
    std::optional<int> lastScreenshotWidth;
    std::optional<int> lastScreenshotHeight;
    std::optional<std::string> foundTextColor;        // "#RRGGBB"
    std::optional<std::string> foundBackgroundColor;  // "#RRGGBB"

    std::shared_ptr<TestFileInfoRepositoryProtocol> testFileInfoRepository;
    std::shared_ptr<FileStorageServiceProtocol> fileStorageService;
    std::shared_ptr<ScreenshotAnalysisRepositoryProtocol> screenshotAnalysisRepository;
    std::optional<TestSession> session;

    int stepIndex = 0;  // the step's orderIndex; log lines show it plus one
    bool lastStepSucceeded = true;

    // Byte offsets in "avd_logcat.log": where this step's logcat window starts, and the file's
    // size when the step began.
    std::uint64_t logcatWindowStart = 0;
    std::uint64_t logcatStepStartOffset = 0;
    bool logcatAnchorSeeded = false;

    // The answer given automatically to permission dialogs before screen bricks; none = off.
    std::optional<PermissionAction> permissionAutoHandle;
    std::optional<std::vector<std::string>> permissionAutoLanguages;

    std::optional<bool> rootCompatible;  // none = not yet asked
    bool rootAcquired = false;
    bool gestureAgentInstalled = false;

    // Replacements of the device layers, absent in production.
    std::shared_ptr<DeviceDriver> deviceDriverOverride;
    std::shared_ptr<EmulatorControlling> emulatorControlOverride;
    std::shared_ptr<AppInstalling> appInstallerOverride;
    std::shared_ptr<SimulatorControlling> simulatorControlOverride;

    ProcessRunnerFn runProcess = defaultRunProcess();

    // The stop request of the attempt working on this copy: set by the executor for the length
    // of one step. Once it is requested nothing more goes to the device.
    std::stop_token stop;

    // ShellProcessRunner::run.
    static ProcessRunnerFn defaultRunProcess();

    // `runProcess` under this context's stop token.
    ShellProcessRunner::ProcessResult run(const std::string& executable, const std::vector<std::string>& arguments,
                                          const std::optional<ShellProcessRunner::Environment>& environment,
                                          Duration timeout) const {
        return runProcess(executable, arguments, environment, timeout, stop);
    }
    // Whether the attempt was asked to stop.
    bool stopRequested() const { return stop.stop_requested(); }
    // The device the context drives: the simulator's UDID on iOS with a UDID, else the serial
    // (empty for the one device adb picks by itself). Keys per-device state.
    std::string deviceKey() const;
};

// The driver for the context's device: the injected override, else the iOS simulator driver when
// the platform is iOS and a simulator UDID is set, else the Android driver over adb. Made afresh
// at every use. Every command checks the context's stop token first (CancellationError once it
// is requested), and the Android driver's commands end with it.
std::shared_ptr<DeviceDriver> deviceDriver(const BrickExecutionContext& context);

} // namespace kelvora
