// The app bricks: install the session's build and launch it, on a simulator or an emulator.
#include <fmt/format.h>

#include "control/LogcatHandover.h"
#include "devices/android/packages/AppInstalling.h"
#include "devices/ios/SimulatorControlling.h"
#include "engine/bricks/core/BrickExecutor.h"
#include "engine/bricks/device/DeviceControls.h"
#include "engine/bricks/device/InstallFileResolver.h"

namespace kelvora {

namespace {

// An empty string counts as not set, the same as an absent value.
bool isSet(const std::optional<std::string>& value) { return value && !value->empty(); }

} // namespace

// The simulator path needs a resolved file and records nothing in the context. The emulator path
// stores the APK path and package name, which launchApp reads in a later step.
BrickExecutionResult BrickExecutor::installApp(const ScriptStep&, BrickExecutionContext& context) {
    if (auto refused = DeviceControls::refuseWithoutSimulator(context, "APP INSTALL")) return *refused;
    const auto file = InstallFileResolver::resolveInstallFile(context.session, context.testFileInfoRepository.get(),
                                                              context.fileStorageService.get());
    if (DeviceControls::usesSimulator(context)) {
        // Only this branch stops on a missing file; the emulator path hands `file` on even when it
        // is empty and lets the installer's result decide.
        if (!file) {
            logInfo(context, "APP INSTALL SKIPPED — no file found");
            return failure("Test file not attached on this device. Open it in Team Test Files and run «Attach Local "
                           "File» first.");
        }
        if (DeviceControls::simulator(context, clock())->install(*context.simulatorUDID, *file, context.stop)) {
            logInfo(context, "APP INSTALLED — " + *file);
            return success("App installed");
        }
        logInfo(context, "APP INSTALL FAILED — " + *file);
        return failure("App installation failed");
    }

    const auto installer = DeviceControls::installer(context);
    const auto result = installer->install(file, context.serial, context.stop);
    if (!result.succeeded()) {
        logInfo(context, "APP INSTALL FAILED — " + result.message());
        return failure("Installation error: %@", {result.message()});
    }
    // Written only after a successful install, so a failed one leaves the values of an earlier
    // install in place for launchApp.
    context.installedApkPath = result.apkPath();
    // The name may come back unset without failing the brick: launchApp then tries to read it from
    // the APK again.
    context.installedPackageName = installer->extractPackageName(result.apkPath(), context.stop);
    logInfo(context, "APP INSTALLED — apk=" + result.apkPath());
    // A capture the session already has is paused here; launchApp restarts it with the package
    // name once the app is up.
    if (logcat().hasCapture(context.sessionId))
        logcat().pauseAppScopedCapture(context.sessionId, logText("installing the app"));
    return success("App installed");
}

// Launches what the session has recorded: a bundle ID on a simulator, a package name on an
// emulator. It takes nothing from the step itself.
BrickExecutionResult BrickExecutor::launchApp(const ScriptStep&, BrickExecutionContext& context) {
    if (auto refused = DeviceControls::refuseWithoutSimulator(context, "APP LAUNCH")) return *refused;
    if (DeviceControls::usesSimulator(context)) {
        // Refused before the launch, so the reference taken below has a non-empty value behind it.
        if (!isSet(context.installedBundleId)) {
            logInfo(context, "APP LAUNCH SKIPPED — no bundle ID");
            return failure("No bundle ID for launch");
        }
        const auto& bundleId = *context.installedBundleId;
        const auto pid = DeviceControls::simulator(context, clock())->launch(*context.simulatorUDID, bundleId, context.stop);
        if (pid) {
            logInfo(context, fmt::format("APP LAUNCHED — bundle={}, pid={}", bundleId, *pid));
            return success("App launched (bundle=%@)", {bundleId});
        }
        logInfo(context, "APP LAUNCH FAILED — bundle=" + bundleId);
        return failure("Launch error %@", {bundleId});
    }

    const auto installer = DeviceControls::installer(context);
    // The stored package name names itself in the messages; one read from the APK does not.
    bool named = true;
    // The order of choice is the stored package name, then one read from the installed APK. With
    // neither a name nor an APK path the brick fails before a launch is tried.
    std::optional<std::string> package = context.installedPackageName;
    if (!isSet(package)) {
        if (!isSet(context.installedApkPath)) {
            logInfo(context, "APP LAUNCH SKIPPED — no installed app");
            return failure("No installed app for launch");
        }
        package = installer->extractPackageName(*context.installedApkPath, context.stop);
        if (!isSet(package)) {
            logInfo(context, "APP LAUNCH SKIPPED — could not extract package name");
            return failure("Could not extract package name from APK");
        }
        // The extracted name is not written back to the context, so a further launch extracts it
        // again unless an install stores one in between.
        named = false;
    }
    if (!installer->launchApp(*package, context.serial, context.stop)) {
        logInfo(context, "APP LAUNCH FAILED — package=" + *package);
        return named ? failure("Launch error %@", {*package}) : failure("App launch failed");
    }
    logInfo(context, "APP LAUNCHED — package=" + *package);
    // Reached only after a successful launch; a failed one returns above and leaves the capture as
    // it was.
    if (logcat().hasCapture(context.sessionId))
        logcat().restartCapture(context.sessionId, context.serial, package, logText("launching the app"));
    return named ? success("App launched (package=%@)", {*package}) : success("App launched");
}

} // namespace kelvora
