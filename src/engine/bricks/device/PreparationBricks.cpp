// The device preparation bricks: preflight, stop, wipe and launch of the run's device, and the
// clean launch that chains them with the app's install and launch.
#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "config/AppSettings.h"
#include "control/LogcatHandover.h"
#include "control/SessionControlRegistry.h"
#include "devices/android/emulator/EmulatorControlling.h"
#include "devices/ios/SimulatorControlling.h"
#include "engine/bricks/core/BrickExecutor.h"
#include "engine/bricks/core/StepValues.h"
#include "engine/bricks/device/DeviceControls.h"
#include "support/KelvoraError.h"

namespace kelvora {

namespace {

using namespace std::chrono_literals;

// The only wait after a simulator shutdown; on Android the serial is watched instead.
constexpr auto pauseAfterSimulatorShutdown = 2s;
// Seconds to wait for the serial to vanish when the step sets no time-out.
constexpr double defaultStopDeadline = 30;
constexpr double defaultReadinessDeadline = 30;
// Fixed: the step's own time-out does not change how long the new serial is looked for.
constexpr double serialDiscoveryDeadline = 90;
// A floor for the Android boot wait: no time-out (30) or one of 60 still gives 180 s, one of 300
// gives 300 s.
constexpr double leastBootDeadline = 180;

// Whole seconds of a deadline, the fraction dropped.
std::int64_t wholeSeconds(double seconds) { return static_cast<std::int64_t>(seconds); }

// None without a session, in which case the flag calls below write nothing.
std::optional<Uuid> sessionIdOf(const BrickExecutionContext& context) {
    if (!context.session) return std::nullopt;
    return context.session->id;
}

// Waits that the brick carries on after: a stop request only cuts them short.
void pauseIgnoringStop(Clock& clock, const BrickExecutionContext& context, Duration duration) {
    try {
        clock.sleepFor(duration, context.stop);
    } catch (const CancellationError&) {
    }
}

// Constant pointers to the static functions, so that the bricks can call them by their bare names.
constexpr auto setSelfManagedEmulatorCycle = &DeviceControls::setSelfManagedEmulatorCycle;
constexpr auto refuseWithoutSimulator = &DeviceControls::refuseWithoutSimulator;

} // namespace

// Checks the tools before a run. On iOS the simulator must be found and the toolchain must answer;
// on Android it is enough that the adb file exists, and no device is asked for.
BrickExecutionResult BrickExecutor::preflight(const ScriptStep&, BrickExecutionContext& context) {
    if (context.platform == Platform::iOS) {
        if (!context.simulatorUDID) {
            logInfo(context, "PREFLIGHT FAILED — no simulator UDID");
            return failure("Simulator UDID not configured");
        }
        const auto& udid = *context.simulatorUDID;
        const auto simulator = DeviceControls::simulator(context, clock());
        if (!simulator->preflightCheck(udid, context.stepIndex, context.stop)) {
            logInfo(context, "PREFLIGHT FAILED — simulator " + udid + " not found");
            return failure("Simulator %@ not found in simctl", {udid});
        }
        if (!simulator->checkToolchain(context.stepIndex, context.stop)) {
            logInfo(context, "PREFLIGHT FAILED — iOS toolchain unavailable");
            return failure("iOS tools (xcrun/simctl) unavailable");
        }
        logInfo(context, "PREFLIGHT OK");
        return success("Preflight passed (iOS)");
    }
    std::error_code error;
    // The overload with an error code makes an unreadable path count as "not found" instead of
    // throwing.
    if (!context.adbPath.empty() && std::filesystem::exists(context.adbPath, error)) {
        logInfo(context, "PREFLIGHT OK");
        return success("Preflight passed (Android)");
    }
    logInfo(context, "PREFLIGHT FAILED — adb not found at " + context.adbPath);
    return failure("ADB not found: %@", {context.adbPath});
}

// Raises the self-managed flag and leaves it raised on return: launchEmulator lowers it, so it
// spans a stop, wipe and launch run one after another.
BrickExecutionResult BrickExecutor::stopEmulator(const ScriptStep& step, BrickExecutionContext& context) {
    if (auto refused = refuseWithoutSimulator(context, "EMULATOR STOP")) return *refused;
    // Raised before anything is shut down, so that the flag is already set when the device
    // disappears; a refused step never gets here.
    setSelfManagedEmulatorCycle(controlRegistry(), true, sessionIdOf(context));

    if (DeviceControls::usesSimulator(context)) {
        const auto& udid = *context.simulatorUDID;
        DeviceControls::simulator(context, clock())->shutdown(udid, context.stop);
        logInfo(context, "SIMULATOR STOPPED — udid=" + udid);
        pauseIgnoringStop(clock(), context, pauseAfterSimulatorShutdown);
        logInfo(context, "SIMULATOR STOP CONFIRMED — udid=" + udid);
        return success("Simulator stopped (udid=%@)", {udid});
    }

    const auto control = DeviceControls::emulator(context, clock());
    // Without a serial only this session's AVD is looked for: the first emulator adb lists
    // may be another session's.
    std::optional<std::string> serial = context.serial;
    // An empty serial is treated like a missing one and looked up by the AVD name.
    if (!serial || serial->empty()) serial = control->findSerialForAvd(context.avdName, context.stop);
    // Nothing to stop is a success, which lets a clean launch begin with no emulator running.
    if (!serial || serial->empty()) {
        logInfo(context, "EMULATOR STOP SKIPPED — no running emulator found");
        return success("No running emulator found — skipped");
    }
    control->killEmulator(*serial, context.stop);
    // A negative setting counts as 0, that is, no pause.
    const auto stopWait = std::max(0, settings().emulatorStopWait.get());
    pauseIgnoringStop(clock(), context, std::chrono::seconds(stopWait));
    logInfo(context, "EMULATOR STOPPED — serial=" + *serial);
    // Bounds only the wait for the serial to vanish; the pause above comes on top. With a stop
    // wait of 5 s and no time-out in the step, the two can last 35 s.
    const auto deadline = StepValues::timeout(step).value_or(defaultStopDeadline);
    // Killing is only a request here; success is reported once the serial is gone.
    if (control->waitUntilSerialGone(*serial, deadline, context.stop)) {
        logInfo(context, "EMULATOR STOP CONFIRMED — serial=" + *serial + " no longer visible");
        return success("Emulator %@ fully stopped", {*serial});
    }
    logInfo(context, fmt::format("EMULATOR STOP TIMEOUT — serial={} still visible after {}s", *serial,
                                 wholeSeconds(deadline)));
    return failure("Emulator %@ did not stop within %lld sec", {*serial, wholeSeconds(deadline)});
}

// Erases the device's data and does not stop the device itself: on Android a running emulator is
// refused, so a stop has to come first.
BrickExecutionResult BrickExecutor::wipeEmulator(const ScriptStep&, BrickExecutionContext& context) {
    if (auto refused = refuseWithoutSimulator(context, "DATA WIPE")) return *refused;
    // Raised here as well, for a wipe that runs without a stop step before it.
    setSelfManagedEmulatorCycle(controlRegistry(), true, sessionIdOf(context));

    if (DeviceControls::usesSimulator(context)) {
        const auto& udid = *context.simulatorUDID;
        if (DeviceControls::simulator(context, clock())->erase(udid, context.stop)) {
            logInfo(context, "SIMULATOR ERASED — udid=" + udid);
            return success("Simulator erased");
        }
        logInfo(context, "SIMULATOR ERASE FAILED — udid=" + udid);
        return failure("Simulator erase failed");
    }

    // The AVD folder is known only through the session, so a run without one cannot wipe and
    // fails, although the log line says SKIPPED.
    if (!context.session || !context.session->avdPath || context.session->avdPath->empty()) {
        logInfo(context, "DATA WIPE SKIPPED — no AVD path");
        return failure("No AVD path for wipe");
    }
    const auto& avdPath = *context.session->avdPath;
    const auto control = DeviceControls::emulator(context, clock());
    // Deleting the disk images under a running emulator corrupts them: stop it first.
    if (control->isAvdRunning(context.avdName, avdPath, context.stop)) {
        logInfo(context, "DATA WIPE REFUSED — avd=" + context.avdName + " is still running");
        return failure("Cannot wipe %@ while its emulator is running — stop it first", {context.avdName});
    }
    // The last chance to stop before data is deleted: wipeData takes no stop token and cannot be
    // interrupted through the context.
    checkStop(context);
    // False is reported as a refusal because the folder does not belong to the named AVD.
    if (!control->wipeData(avdPath, context.avdName)) {
        logInfo(context, "DATA WIPE REFUSED — " + avdPath + " is not the folder of avd=" + context.avdName);
        return failure("Data wipe refused for %@", {context.avdName});
    }
    logInfo(context, "DATA WIPED — avd=" + context.avdName);
    return success("Data wiped for %@", {context.avdName});
}

// Android goes through process start, serial discovery and boot wait, each feeding the next; iOS
// boots the simulator and waits until it is ready.
BrickExecutionResult BrickExecutor::launchEmulator(const ScriptStep& step, BrickExecutionContext& context) {
    // Every exit lowers the flag, also a failed or refused launch.
    struct LowerFlag {
        SessionControlRegistry& registry;
        std::optional<Uuid> sessionId;
        // As a destructor it also runs when an exception leaves the method, so the flag cannot
        // stay raised after a cancelled launch.
        ~LowerFlag() { setSelfManagedEmulatorCycle(registry, false, sessionId); }
    } lowerFlag{controlRegistry(), sessionIdOf(context)};

    if (auto refused = refuseWithoutSimulator(context, "EMULATOR LAUNCH")) return *refused;

    if (DeviceControls::usesSimulator(context)) {
        const auto& udid = *context.simulatorUDID;
        const auto simulator = DeviceControls::simulator(context, clock());
        if (!simulator->boot(udid, context.stop)) {
            logInfo(context, "SIMULATOR BOOT FAILED — udid=" + udid);
            return failure("Simulator boot failed");
        }
        // No result is tested here; whether the launch succeeded is decided by the boot above and
        // the readiness wait below.
        simulator->openSimulatorApp(context.stop);
        logInfo(context, "SIMULATOR BOOTED — udid=" + udid);
        // The step's time-out replaces the default outright, even when shorter; the floor of the
        // Android boot wait does not apply here.
        const auto deadline = StepValues::timeout(step).value_or(defaultReadinessDeadline);
        if (simulator->waitUntilReady(udid, context.logFileURL, context.stepIndex, StepValues::toDuration(deadline),
                                      context.stop)) {
            logInfo(context, "SIMULATOR READY — udid=" + udid);
            return success("Simulator launched and ready");
        }
        logInfo(context, "SIMULATOR READINESS TIMEOUT — udid=" + udid);
        return failure("Simulator readiness timeout");
    }

    const auto control = DeviceControls::emulator(context, clock());
    const auto pid = control->launchEmulator(context.avdName);
    // Without a process there is no boot to wait for, so the brick fails at once instead of using
    // up the deadline.
    if (!pid) {
        logInfo(context, "EMULATOR LAUNCH FAILED — avd=" + context.avdName +
                             " (emulator binary missing or process didn't start)");
        return failure("Emulator failed to launch (%@)", {context.avdName});
    }
    logInfo(context, fmt::format("EMULATOR LAUNCHED — avd={}, pid={}", context.avdName, *pid));

    const auto discovered = control->discoverSerial(context.avdName, serialDiscoveryDeadline, context.stop);
    if (discovered) {
        // Stored in the context so that the steps after this one address the emulator just
        // started.
        context.serial = discovered;
        logInfo(context, "SERIAL DISCOVERED — " + *discovered);
    } else {
        // Not fatal: the boot wait can still succeed by AVD name and process id.
        logInfo(context, "SERIAL DISCOVERY FAILED — avd=" + context.avdName);
    }
    // Without the new serial the wait finds the emulator by its AVD name: an older serial may
    // be another emulator, whose boot must not count.
    const auto deadline = std::max(leastBootDeadline, StepValues::timeout(step).value_or(defaultReadinessDeadline));
    if (!control->waitForBoot(discovered, pid, deadline, context.avdName, context.stop)) {
        logInfo(context, fmt::format("EMULATOR BOOT FAILED — avd={} did not boot within {}s", context.avdName,
                                     wholeSeconds(deadline)));
        return failure("Emulator did not boot within %llds (%@)", {wholeSeconds(deadline), context.avdName});
    }
    logInfo(context, "DEVICE READY — boot completed (serial=" + discovered.value_or("any") + ")");
    // A capture that was already running belongs to the emulator before the restart and has to be
    // attached to the new one. Where none was running, none is started.
    if (logcat().hasCapture(context.sessionId))
        logcat().restartCapture(context.sessionId, discovered, std::nullopt, logText("the emulator restarted"));
    return success("Emulator launched and booted (serial=%@)", {discovered.value_or("unknown")});
}

// Runs five bricks in order on one shared context, so what one finds, such as the new serial, is
// there for the next. It stops at the first failure and undoes nothing.
BrickExecutionResult BrickExecutor::cleanLaunch(const ScriptStep& step, BrickExecutionContext& context) {
    // The order matters: the wipe refuses a running emulator, so the stop comes first, and the
    // install needs the booted device. The flag raised by the stop is lowered by the launch,
    // before the app is installed.
    static constexpr std::array<BrickType, 5> sequence{BrickType::stopEmulator, BrickType::wipeEmulator,
                                                       BrickType::launchEmulator, BrickType::installApp,
                                                       BrickType::launchApp};
    constexpr auto count = sequence.size();
    logInfo(context, fmt::format("CLEAN LAUNCH — starting {}-step sequence", count));
    for (std::size_t index = 0; index < count; ++index) {
        const auto type = sequence[index];
        const auto number = index + 1;
        // Tested before every sub-step, so a stop request between two of them is reported with the
        // name of the one that did not start.
        if (context.stopRequested()) {
            logInfo(context, fmt::format("CLEAN LAUNCH CANCELLED at sub-step {}/{} ({})", number, count, toRaw(type)));
            return failure("Cancelled at step %@", {displayName(type)});
        }
        // Carries only the type and the order index. A time-out set on the clean launch is not
        // passed on, so the sub-steps use their defaults, for example 30 s for the stop and 180 s
        // for the Android boot.
        const ScriptStep subStep(type, step.orderIndex, clock());
        logInfo(context, fmt::format("CLEAN LAUNCH [{}/{}] — {}", number, count, toRaw(type)));
        const auto result = execute(subStep, context);
        // A failure at [4/5] leaves a wiped and booted device without a completed install.
        if (!result.success) {
            logInfo(context, fmt::format("CLEAN LAUNCH FAILED at [{}/{}] {} — {}", number, count, toRaw(type),
                                         result.message.en()));
            // The inner message is nested in the outer one, so the result names both the sub-step
            // and its cause.
            return failure("Clean launch: error at %@: %@", {displayName(type), result.message});
        }
    }
    logInfo(context, fmt::format("CLEAN LAUNCH — all {} sub-steps completed successfully", count));
    return success("Clean launch completed — device ready");
}

} // namespace kelvora
