// The display bricks (density, size) and the reset of every override with the app's locale.
#include <chrono>

#include <fmt/format.h>

#include "devices/android/packages/AppInstalling.h"
#include "engine/bricks/core/BrickExecutor.h"
#include "engine/bricks/core/RememberedScreenSizes.h"
#include "engine/bricks/device/DeviceBrickValues.h"
#include "engine/bricks/device/DeviceControls.h"
#include "support/Text.h"

namespace kelvora {

namespace {

using namespace std::chrono_literals;
using Size = DeviceBrickValues::Size;
using CommandResult = std::optional<ShellProcessRunner::ProcessResult>;

// Given to each adb command by itself, not to the whole brick: a change and its read-back can each
// use the full 15 s, with the settle pause between them.
constexpr auto displayCommandBudget = 15s;
// Waited between a successful change and its read-back, because the read-back can turn the brick
// into a failure and must not see a display still changing.
constexpr auto settleAfterChange = 1500ms;
// Inclusive limits in dpi: 72 and 640 pass, 71 and 641 are refused. They apply to numbers only;
// 'reset' has none to test.
constexpr std::int64_t minDensity = 72, maxDensity = 640;
// Inclusive limits in pixels, tested for each side alone: 240x4096 passes, 200x4096 does not.
constexpr std::int64_t minSide = 240, maxSide = 4096;

// Yields a result only on iOS; none means the caller carries on. The log says SKIPPED, yet the
// result is a failure, so a caller that tests `success` ends there.
std::optional<BrickExecutionResult> refuseDisplayOnIos(const BrickExecutionContext& context, const char* title) {
    if (context.platform != Platform::iOS) return std::nullopt;
    BrickExecutor::logInfo(context, std::string(title) +
                                        " SKIPPED — not supported on iOS Simulator (display geometry is fixed per "
                                        "device type)");
    return BrickExecutor::failure("Not supported on iOS Simulator — the simulator's display density and size are "
                                  "fixed per device type. This brick is Android only.");
}

// No result at all counts as a failure, just like a non-zero exit code.
bool displayCommandSucceeded(const CommandResult& result) { return result && result->exitCode == 0; }
// -1 stands for "no result" and is used for log texts only; decisions go through
// displayCommandSucceeded.
int exitCodeOf(const CommandResult& result) { return result ? result->exitCode : -1; }
// Trimmed because the text is put at the end of a one-line log message and is also handed on as
// the failure's detail. Empty when the command gave no result.
std::string standardErrorOf(const CommandResult& result) {
    return result ? text::trimWhitespaceAndNewlines(result->stderr) : std::string();
}

// What one `wm density` or `wm size` call reports. Each value is optional by itself: output with
// "Physical density: 420" and "Override density: 320" fills both, output with the first line alone
// leaves `override_` empty.
template <class T>
struct ReadBack {
    std::optional<T> physical;
    // Where present, this is the value in effect and `physical` is only the device's default.
    std::optional<T> override_;
};

// Also builds the argument of `wm size`, so the form must stay width, "x", height, as in
// 1080x1920; changing it for the log would break the command.
std::string sizeText(const Size& size) { return fmt::format("{}x{}", size.width, size.height); }

} // namespace

// MARK: - Read-backs

namespace {

// None means the command failed. A command that succeeded without a readable label gives a
// ReadBack with both values empty, so callers have to test for the two cases.
std::optional<ReadBack<std::int64_t>> readDensity(BrickExecutor& executor, BrickExecutionContext& context) {
    const auto result = executor.runAdbCommand(context, {"wm", "density"}, displayCommandBudget);
    if (!displayCommandSucceeded(result)) return std::nullopt;
    return ReadBack<std::int64_t>{DeviceBrickValues::integerAfterLabel("Physical density:", result->stdout),
                                  DeviceBrickValues::integerAfterLabel("Override density:", result->stdout)};
}

// Follows the same rule as readDensity: none for a failed command, empty members for labels that
// were not found.
std::optional<ReadBack<Size>> readScreenSize(BrickExecutor& executor, BrickExecutionContext& context) {
    const auto result = executor.runAdbCommand(context, {"wm", "size"}, displayCommandBudget);
    if (!displayCommandSucceeded(result)) return std::nullopt;
    return ReadBack<Size>{DeviceBrickValues::sizeAfterLabel("Physical size:", result->stdout),
                          DeviceBrickValues::sizeAfterLabel("Override size:", result->stdout)};
}

// Keeps "could not apply here" apart from "went wrong": resetDeviceOverrides still succeeds on
// `skipped` and fails on `failed` only.
struct AppLocaleResetOutcome {
    enum class Kind { reset, skipped, failed };
    Kind kind = Kind::reset;
    std::string package;  // reset, failed
    std::string text;     // skipped: the reason; failed: the detail
};

// Clears the app's own locale and reads it back. The package comes from the context or, failing
// that, from the installed APK; without one there is nothing to reset and the outcome is
// `skipped`.
AppLocaleResetOutcome resetAppLocale(BrickExecutor& executor, BrickExecutionContext& context) {
    using Kind = AppLocaleResetOutcome::Kind;
    std::optional<std::string> package = context.installedPackageName;
    // An empty name is treated as no name, so the APK is still tried and adb never gets an empty
    // package argument.
    if (package && package->empty()) package.reset();
    if (!package && context.installedApkPath && !context.installedApkPath->empty()) {
        package = DeviceControls::installer(context)->extractPackageName(*context.installedApkPath, context.stop);
        // Kept in the context so that a later step of the run need not read the APK again.
        if (package) context.installedPackageName = package;
    }
    if (!package) return {Kind::skipped, "", "package unknown (no install step in this run)"};

    // With no locale list after the package, the command sets the app's locales to an empty list,
    // which makes the app follow the system language.
    const auto set = executor.runAdbCommand(context, {"cmd", "locale", "set-app-locales", *package}, displayCommandBudget);
    // No result and a non-zero exit are told apart: only the latter has output that can explain
    // it.
    if (!set) return {Kind::failed, *package, "adb shell did not respond"};
    if (set->exitCode != 0) {
        // Both streams are searched, in lower case, so it matters neither where the shell printed
        // the message nor how it is capitalised: "Can't find service: locale" matches from stdout
        // and stderr alike.
        const auto output = text::lowercased(set->stdout + "\n" + set->stderr);
        // These messages mean the device has no per-app locale command, so no such override can be
        // set there either; that is a skip, not a failure.
        if (output.find("can't find service") != std::string::npos ||
            output.find("unknown command") != std::string::npos)
            return {Kind::skipped, "", "Android 13+ required for per-app locales (service missing)"};
        return {Kind::failed, *package,
                fmt::format("set-app-locales exit={} {}", set->exitCode, standardErrorOf(set))};
    }
    // Exit code 0 only says that the command was accepted; the read-back shows whether a locale is
    // still set.
    const auto get = executor.runAdbCommand(context, {"cmd", "locale", "get-app-locales", *package}, displayCommandBudget);
    const std::string out = get ? get->stdout : std::string();
    // The last bracket pair is taken as the locale list: output ending in "are [de-DE]" yields
    // "de-DE", and "[]" yields an empty text.
    const auto open = out.rfind('[');
    const auto close = out.rfind(']');
    // The test `open > close` also protects the length computed below: the positions are unsigned,
    // so a ']' before the '[' would wrap round to a huge count.
    if (!displayCommandSucceeded(get) || open == std::string::npos || close == std::string::npos || open > close) {
        BrickExecutor::logInfo(context, "APP LOCALE RESET — read-back unparseable, trusting exit code 0");
        return {Kind::reset, *package, ""};
    }
    const auto locales = text::trimWhitespaceAndNewlines(std::string_view(out).substr(open + 1, close - open - 1));
    // Nothing between the brackets is the wanted state: the app has no locale of its own left.
    if (locales.empty()) return {Kind::reset, *package, ""};
    return {Kind::failed, *package, "expected no app locale after reset, device reports [" + locales + "]"};
}

} // namespace

// MARK: - Bricks

BrickExecutionResult BrickExecutor::setDensity(const ScriptStep& step, BrickExecutionContext& context) {
    // Comes before the value is parsed, so on iOS the platform is named as the reason even when
    // the value is invalid too.
    if (auto refused = refuseDisplayOnIos(context, "SET DENSITY")) return *refused;
    // The raw text is kept for the messages; a missing field shows as ''.
    const auto parameter = step.densityDpi.value_or("");
    const auto value = ScriptStep::parseDeviceOverride(step.densityDpi);
    // Unparseable and out-of-range values give the same result; only the log line tells them
    // apart.
    const auto invalid = [&] {
        return failure("Invalid density value: '%@' — expected an integer dpi or 'reset'", {parameter});
    };
    if (!value) {
        logInfo(context, "SET DENSITY FAILED — invalid value '" + parameter + "'");
        return invalid();
    }
    // The reset test must come first, since a reset carries no number to compare.
    if (!value->isReset() && (value->number() < minDensity || value->number() > maxDensity)) {
        logInfo(context, fmt::format("SET DENSITY FAILED — {} outside {}...{}", value->number(), minDensity, maxDensity));
        return invalid();
    }
    // Adds the physical density to a log line when the read-back had one, otherwise nothing.
    const auto physicalSuffix = [](const std::optional<ReadBack<std::int64_t>>& readBack) {
        return readBack && readBack->physical ? fmt::format(" (physical {} dpi)", *readBack->physical) : std::string();
    };

    if (value->isReset()) {
        const auto result = runAdbCommand(context, {"wm", "density", "reset"}, displayCommandBudget);
        if (!displayCommandSucceeded(result)) {
            logInfo(context, fmt::format("SET DENSITY FAILED — reset exit={} {}", exitCodeOf(result),
                                         standardErrorOf(result)));
            return failure("Failed to reset the display density", {}, standardErrorOf(result));
        }
        sleep(context, settleAfterChange);
        const auto readBack = readDensity(*this, context);
        // Fails only on proof that an override remains. With physical 420, an override of 320
        // fails; an override of 420, a missing value or a failed read-back counts as reset, as the
        // command itself had succeeded.
        if (!readBack || !readBack->override_ || !readBack->physical || *readBack->override_ == *readBack->physical) {
            logInfo(context, "DENSITY RESET — device default restored" + physicalSuffix(readBack));
            return success("Density reset to device default");
        }
        logInfo(context, fmt::format("SET DENSITY FAILED — reset left override {} dpi (physical {} dpi)",
                                     *readBack->override_, *readBack->physical));
        return failure("Display density verification failed", {},
                       fmt::format("expected no override after reset, device reports override {} dpi",
                                   *readBack->override_));
    }

    const auto wanted = value->number();
    const auto result = runAdbCommand(context, {"wm", "density", std::to_string(wanted)}, displayCommandBudget);
    if (!displayCommandSucceeded(result)) {
        logInfo(context, fmt::format("SET DENSITY FAILED — exit={} {}", exitCodeOf(result), standardErrorOf(result)));
        return failure("Failed to set the display density", {}, standardErrorOf(result));
    }
    sleep(context, settleAfterChange);
    const auto readBack = readDensity(*this, context);
    // Only a read-back with neither value is passed over; one value is enough for the comparison
    // below.
    if (!readBack || (!readBack->override_ && !readBack->physical)) {
        logInfo(context, "SET DENSITY — read-back unparseable, trusting exit code 0");
    } else {
        // Without an override line the physical density is the one in effect, so setting 420 on a
        // 420 dpi display passes whether or not the device lists an override.
        const auto inEffect = readBack->override_ ? *readBack->override_ : *readBack->physical;
        if (inEffect != wanted) {
            logInfo(context, fmt::format("SET DENSITY FAILED — read-back reports {} dpi, expected {} dpi", inEffect,
                                         wanted));
            return failure("Display density verification failed", {},
                           fmt::format("expected {} dpi, device reports {} dpi", wanted, inEffect));
        }
    }
    // Also reached when the read-back could not be parsed; the suffix is then empty.
    logInfo(context, fmt::format("DENSITY SET — {} dpi", wanted) + physicalSuffix(readBack));
    return success("Density set to %lld dpi", {wanted});
}

// Works like setDensity with two values: check both sides, run the command, pause, read back. Each
// success also drops the size remembered for the device.
BrickExecutionResult BrickExecutor::setScreenSize(const ScriptStep& step, BrickExecutionContext& context) {
    if (auto refused = refuseDisplayOnIos(context, "SET SCREEN SIZE")) return *refused;
    const auto widthParameter = step.screenWidth.value_or("");
    const auto heightParameter = step.screenHeight.value_or("");
    const auto width = ScriptStep::parseDeviceOverride(step.screenWidth);
    const auto height = ScriptStep::parseDeviceOverride(step.screenHeight);
    const auto invalid = [] {
        return failure("Invalid screen size — width and height must be integers, or both 'reset'");
    };
    // Both sides must parse; a missing width is refused even when the height is a valid number.
    if (!width || !height) {
        logInfo(context, "SET SCREEN SIZE FAILED — invalid values '" + widthParameter + "' x '" + heightParameter + "'");
        return invalid();
    }
    // "reset" with "1920" is refused, because `wm size` resets or sets both sides together. From
    // here on `width->isReset()` speaks for the height as well.
    if (width->isReset() != height->isReset()) {
        logInfo(context, "SET SCREEN SIZE FAILED — mixed values '" + widthParameter + "' x '" + heightParameter + "'");
        return invalid();
    }
    const auto outside = [](std::int64_t side) { return side < minSide || side > maxSide; };
    if (!width->isReset() && (outside(width->number()) || outside(height->number()))) {
        logInfo(context, fmt::format("SET SCREEN SIZE FAILED — {}x{} outside {}...{}", width->number(),
                                     height->number(), minSide, maxSide));
        return invalid();
    }

    if (width->isReset()) {
        const auto result = runAdbCommand(context, {"wm", "size", "reset"}, displayCommandBudget);
        if (!displayCommandSucceeded(result)) {
            logInfo(context, fmt::format("SET SCREEN SIZE FAILED — reset exit={} {}", exitCodeOf(result),
                                         standardErrorOf(result)));
            return failure("Failed to reset the screen size", {}, standardErrorOf(result));
        }
        sleep(context, settleAfterChange);
        const auto readBack = readScreenSize(*this, context);
        // The same leniency as in the density reset: only an override that differs from the
        // physical size is a failure.
        if (!readBack || !readBack->override_ || !readBack->physical || *readBack->override_ == *readBack->physical) {
            const auto suffix =
                readBack && readBack->physical ? " (physical " + sizeText(*readBack->physical) + ")" : std::string();
            logInfo(context, "SCREEN SIZE RESET — device default restored" + suffix);
            // A remembered size may date from before the reset; dropping it keeps later steps from
            // working with the old one.
            screenSizes().forget(context.deviceKey());
            return success("Screen size reset to device default");
        }
        logInfo(context, "SET SCREEN SIZE FAILED — reset left override " + sizeText(*readBack->override_) +
                             " (physical " + sizeText(*readBack->physical) + ")");
        return failure("Screen size verification failed", {},
                       "expected no override after reset, device reports override " + sizeText(*readBack->override_));
    }

    const Size wanted{width->number(), height->number()};
    // Both sides go as one argument, for example `wm size 1080x1920`.
    const auto result = runAdbCommand(context, {"wm", "size", sizeText(wanted)}, displayCommandBudget);
    if (!displayCommandSucceeded(result)) {
        logInfo(context,
                fmt::format("SET SCREEN SIZE FAILED — exit={} {}", exitCodeOf(result), standardErrorOf(result)));
        return failure("Failed to set the screen size", {}, standardErrorOf(result));
    }
    sleep(context, settleAfterChange);
    const auto readBack = readScreenSize(*this, context);
    if (!readBack || (!readBack->override_ && !readBack->physical)) {
        logInfo(context, "SET SCREEN SIZE — read-back unparseable, trusting exit code 0");
    } else {
        // The override wins over the physical size, which counts only when no override is listed.
        const auto inEffect = readBack->override_ ? *readBack->override_ : *readBack->physical;
        if (inEffect != wanted) {
            logInfo(context, "SET SCREEN SIZE FAILED — read-back reports " + sizeText(inEffect) + ", expected " +
                                 sizeText(wanted));
            return failure("Screen size verification failed", {},
                           "expected " + sizeText(wanted) + ", device reports " + sizeText(inEffect));
        }
    }
    logInfo(context, "SCREEN SIZE SET — " + sizeText(wanted));
    // Done on the trusted, unparseable read-back too, since the size may have changed there as
    // well.
    screenSizes().forget(context.deviceKey());
    return success("Screen size set to %@×%@", {std::to_string(wanted.width), std::to_string(wanted.height)});
}

// Chains the two display resets and the locale reset. The first failure ends it: later overrides
// stay untouched, and resets already done are not undone.
BrickExecutionResult BrickExecutor::resetDeviceOverrides(const ScriptStep& step, BrickExecutionContext& context) {
    if (auto refused = refuseDisplayOnIos(context, "RESET DEVICE OVERRIDES")) return *refused;
    logInfo(context, "RESET DEVICE OVERRIDES — density, size, app locale");

    // A step built here, with the order index of the real one, lets setDensity do the reset with
    // its own checks and read-back.
    ScriptStep density(BrickType::setDensity, step.orderIndex, clock());
    density.densityDpi = "reset";
    // The inner result is returned as it is, so the message names the density and not the combined
    // reset.
    if (auto result = setDensity(density, context); !result.success) return result;

    // Both sides must be "reset"; setScreenSize refuses a single one.
    ScriptStep size(BrickType::setScreenSize, step.orderIndex, clock());
    size.screenWidth = "reset";
    size.screenHeight = "reset";
    if (auto result = setScreenSize(size, context); !result.success) return result;

    const auto outcome = resetAppLocale(*this, context);
    switch (outcome.kind) {
    case AppLocaleResetOutcome::Kind::reset:
        logInfo(context, "DEVICE OVERRIDES RESET — density ✓, size ✓, app locale ✓ (" + outcome.package + ")");
        return success("Device overrides reset");
    case AppLocaleResetOutcome::Kind::skipped:
        // The result reads the same as after a full reset; that the locale was skipped, and why,
        // is in the log only.
        logInfo(context, "DEVICE OVERRIDES RESET — density ✓, size ✓; app locale skipped — " + outcome.text);
        return success("Device overrides reset");
    // Leaves the switch for the failure below, which needs both the package and the detail that a
    // `failed` outcome carries.
    case AppLocaleResetOutcome::Kind::failed: break;
    }
    logInfo(context, "RESET DEVICE OVERRIDES FAILED — app locale for " + outcome.package + ": " + outcome.text);
    return failure("Failed to reset the app locale override", {}, outcome.text);
}

} // namespace kelvora
