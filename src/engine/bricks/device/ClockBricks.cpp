// The device clock bricks: time zone, date, time of day and time travel on an Android emulator.
#include <chrono>
#include <functional>

#include <fmt/format.h>

#include "engine/bricks/core/BrickExecutor.h"
#include "engine/bricks/device/DeviceBrickValues.h"
#include "support/Text.h"

namespace kelvora {

namespace {

using namespace std::chrono_literals;
using Clock6 = DeviceBrickValues::ClockReading;

// Applies to each adb command by itself, not to the brick as a whole. A clock brick runs up to
// four such commands after the root request, so it can last for several budgets.
constexpr auto commandBudget = 15s;
constexpr const char* iosClockMessage =
    "Not supported on iOS Simulator — the simulator clock is controlled by the host and cannot be changed "
    "independently. This brick is Android only.";

// What one clock brick says, and how it builds the clock it sets from the emulator's reading.
struct ClockBrick {
    const char* title;        // "SET DATE"
    const char* rootMessage;  // "Could not set date — adb root unavailable on this emulator image"
    // The clock to set from the reading; none when it cannot be computed.
    std::function<std::optional<Clock6>(const Clock6&)> target;
    // Gets both the argument sent to `date` and the reading from before the change: setDate logs
    // the time it kept, timeTravel logs the argument.
    std::function<void(const BrickExecutionContext&, const std::string& argument, const Clock6& reading)> logSuccess;
    // The two results are built on demand, so only the one that applies is made.
    std::function<BrickExecutionResult()> successResult;
    std::function<BrickExecutionResult()> failureResult;
};

// An empty optional means the brick may go on. The bricks call this before they look at their
// parameters, so on iOS the platform message wins over a complaint about a bad value.
std::optional<BrickExecutionResult> refuseOnIos(const BrickExecutionContext& context, const char* title) {
    if (context.platform != Platform::iOS) return std::nullopt;
    BrickExecutor::logInfo(context, std::string(title) + " SKIPPED — not supported on iOS Simulator (clock is host-driven)");
    return BrickExecutor::failure(iosClockMessage);
}

// An absent parameter becomes an empty string, which the date and time parsers and the zone check
// refuse like other bad text.
std::string trimmedParameter(const std::optional<std::string>& value) {
    return text::trimWhitespaceAndNewlines(value.value_or(""));
}

// The exit code and trimmed standard error of a deciding command (-1 and "" without a result).
std::pair<int, std::string> failureOf(const std::optional<ShellProcessRunner::ProcessResult>& result) {
    if (!result) return {-1, ""};
    return {result->exitCode, text::trimWhitespaceAndNewlines(result->stderr)};
}

// A command that gave no result counts as failed, just like one with a nonzero exit code.
bool succeeded(const std::optional<ShellProcessRunner::ProcessResult>& result) {
    return result && result->exitCode == 0;
}

std::optional<DeviceBrickValues::ClockReading> readEmulatorClock(BrickExecutor& executor,
                                                                  BrickExecutionContext& context) {
    // The format has to match parseClockReading, which splits on "-" alone and wants six numbers,
    // as in 2024-03-09-14-05-30. A space or colon between date and time would make the reading
    // unusable.
    const auto result = executor.runAdbCommand(context, {"date", "+%Y-%m-%d-%H-%M-%S"}, commandBudget);
    if (!succeeded(result)) return std::nullopt;
    return DeviceBrickValues::parseClockReading(result->stdout);
}

// Root, automatic time off, read the clock, set it, announce it; the `date` result decides.
BrickExecutionResult runClockBrick(BrickExecutor& executor, BrickExecutionContext& context, const ClockBrick& brick) {
    // Root comes first because the later steps change system state; when it fails, neither the
    // settings nor the clock have been touched by this brick.
    const auto root = executor.ensureAdbRoot(context);
    if (!root.ok) {
        BrickExecutor::logInfo(context, std::string(brick.title) + " FAILED — " + root.detail);
        return BrickExecutor::failure(brick.rootMessage, {}, root.detail);
    }
    // Automatic time goes off before the clock is set, or the system could soon replace the new
    // value. The outcome of this command is not checked, and the setting stays off afterwards,
    // also when a later step fails.
    executor.runAdbCommand(context, {"settings", "put", "global", "auto_time", "0"}, commandBudget);
    // Taken from the emulator rather than the host, since the bricks build on it: setDate keeps
    // its time of day, setTime keeps its date, and timeTravel shifts the whole reading.
    const auto reading = readEmulatorClock(executor, context);
    if (!reading) return BrickExecutor::failure("Could not read the emulator clock");
    const auto target = brick.target(*reading);
    // Only timeTravel can end here, for example when the shift passes the year 9999; the targets
    // of setDate and setTime always hold a value.
    if (!target) return BrickExecutor::failure("Could not compute the shifted time");
    const auto argument = DeviceBrickValues::clockSettingArgument(*target);
    const auto result = executor.runAdbCommand(context, {"date", argument}, commandBudget);
    // Sent before the result of `date` is looked at, so it goes out after a failed change too. Its
    // own outcome does not affect the brick.
    executor.runAdbCommand(context, {"am", "broadcast", "-a", "android.intent.action.TIME_SET"}, commandBudget);
    if (succeeded(result)) {
        brick.logSuccess(context, argument, *reading);
        return brick.successResult();
    }
    const auto [code, error] = failureOf(result);
    BrickExecutor::logInfo(context, fmt::format("{} FAILED — exit={} {}", brick.title, code, error));
    // The error text is added here because failureResult knows only the step's own value. If the
    // command gave no result, the detail is an empty string and the log shows exit=-1.
    auto failure = brick.failureResult();
    failure.errorDetail = error;
    return failure;
}

} // namespace

// Follows the order of runClockBrick without reading the clock: root, automatic settings off, the
// change, the broadcast. The outcome of `setprop` alone decides between success and failure.
BrickExecutionResult BrickExecutor::setTimezone(const ScriptStep& step, BrickExecutionContext& context) {
    if (auto refused = refuseOnIos(context, "SET TIMEZONE")) return *refused;
    const auto identifier = trimmedParameter(step.timeZoneId);
    // Checked before root is requested and before the text goes into a command, so an unknown
    // identifier changes nothing on the emulator.
    if (!DeviceBrickValues::isKnownTimeZone(identifier)) {
        logInfo(context, "SET TIMEZONE FAILED — invalid identifier '" + identifier + "'");
        return failure("Invalid timezone identifier: '%@'", {identifier});
    }
    const auto root = ensureAdbRoot(context);
    if (!root.ok) {
        logInfo(context, "SET TIMEZONE FAILED — " + root.detail);
        return failure("Could not set timezone — adb root unavailable on this emulator image", {}, root.detail);
    }
    runAdbCommand(context, {"settings", "put", "global", "auto_time", "0"}, commandBudget);
    // Zone detection has its own switch; left on, it could replace the zone set below.
    runAdbCommand(context, {"settings", "put", "global", "auto_time_zone", "0"}, commandBudget);
    const auto result = runAdbCommand(context, {"setprop", "persist.sys.timezone", identifier}, commandBudget);
    // Announces the new zone to running apps, with the identifier as an extra. It is sent whether
    // or not `setprop` succeeded.
    runAdbCommand(context,
                  {"am", "broadcast", "-a", "android.intent.action.TIMEZONE_CHANGED", "--es", "time-zone", identifier},
                  commandBudget);
    if (succeeded(result)) {
        logInfo(context, "TIMEZONE SET — " + identifier);
        return success("Timezone set to %@", {identifier});
    }
    const auto [code, error] = failureOf(result);
    logInfo(context, fmt::format("SET TIMEZONE FAILED — exit={} {}", code, error));
    return failure("Failed to set timezone to %@", {identifier}, error);
}

// Changes the date and keeps the emulator's time of day. With the parameter 2024-03-09 and a
// reading of 14:05:30, `date` gets 030914052024.30.
BrickExecutionResult BrickExecutor::setDate(const ScriptStep& step, BrickExecutionContext& context) {
    if (auto refused = refuseOnIos(context, "SET DATE")) return *refused;
    const auto text = trimmedParameter(step.dateString);
    const auto date = DeviceBrickValues::parseDateParameter(text);
    if (!date) {
        logInfo(context, "SET DATE FAILED — invalid date '" + text + "'");
        return failure("Invalid date (expected yyyy-MM-dd): '%@'", {text});
    }
    // The lambdas hold `text` and `date` by reference. That works because runClockBrick calls them
    // before it returns and keeps no copy of the brick; storing the brick for later would leave
    // them dangling.
    ClockBrick brick{
        "SET DATE",
        "Could not set date — adb root unavailable on this emulator image",
        [&](const Clock6& reading) -> std::optional<Clock6> {
            return Clock6{date->year, date->month, date->day, reading.hour, reading.minute, reading.second};
        },
        [&](const BrickExecutionContext& c, const std::string&, const Clock6& reading) {
            logInfo(c, fmt::format("DATE SET — {} (kept time {}:{})", text, reading.hour, reading.minute));
        },
        [&] { return success("Date set to %@", {text}); },
        [&] { return failure("Failed to set date to %@", {text}); },
    };
    return runClockBrick(*this, context, brick);
}

// Keeps the emulator's date and replaces the time of day, under the same reference captures as
// setDate.
BrickExecutionResult BrickExecutor::setTime(const ScriptStep& step, BrickExecutionContext& context) {
    if (auto refused = refuseOnIos(context, "SET TIME")) return *refused;
    const auto text = trimmedParameter(step.timeString);
    const auto time = DeviceBrickValues::parseTimeParameter(text);
    if (!time) {
        logInfo(context, "SET TIME FAILED — invalid time '" + text + "'");
        return failure("Invalid time (expected HH:mm): '%@'", {text});
    }
    ClockBrick brick{
        "SET TIME",
        "Could not set time — adb root unavailable on this emulator image",
        [&](const Clock6& reading) -> std::optional<Clock6> {
            // The parameter has no seconds, so they start at 0 instead of carrying over: 08:30
            // with a reading of 14:05:30 gives 08:30:00.
            return Clock6{reading.year, reading.month, reading.day, time->hour, time->minute, 0};
        },
        [&](const BrickExecutionContext& c, const std::string&, const Clock6&) { logInfo(c, "TIME SET — " + text); },
        [&] { return success("Time set to %@", {text}); },
        [&] { return failure("Failed to set time to %@", {text}); },
    };
    return runClockBrick(*this, context, brick);
}

// Shifts from the emulator's current clock, so steps add up: 90 and then -30 leave it 60 minutes
// ahead, apart from the time that passes meanwhile.
BrickExecutionResult BrickExecutor::timeTravel(const ScriptStep& step, BrickExecutionContext& context) {
    if (auto refused = refuseOnIos(context, "TIME TRAVEL")) return *refused;
    // Zero is refused together with a missing value, before the emulator is touched.
    if (!step.minutesOffset || *step.minutesOffset == 0)
        return failure("Time travel offset must be a non-zero number of minutes");
    const auto offset = *step.minutesOffset;
    ClockBrick brick{
        "TIME TRAVEL",
        "Could not shift the clock — adb root unavailable on this emulator image",
        [&](const Clock6& reading) { return DeviceBrickValues::shiftedClock(reading, offset); },
        [&](const BrickExecutionContext& c, const std::string& argument, const Clock6&) {
            // A negative number brings its own sign, so only a positive one needs the plus.
            logInfo(c, fmt::format("TIME TRAVEL — {}{} min → {}", offset >= 1 ? "+" : "", offset, argument));
        },
        [&] { return success("Clock shifted by %lld minute(s)", {offset}); },
        [&] { return failure("Failed to shift the clock by %lld minute(s)", {offset}); },
    };
    return runClockBrick(*this, context, brick);
}

} // namespace kelvora
