// The adb command runner with its transport recovery, and adb root.
#include <chrono>
#include <exception>

#include <fmt/format.h>

#include "control/LogcatHandover.h"
#include "devices/android/adb/AdbTransport.h"
#include "engine/bricks/core/BrickExecutor.h"
#include "logs/RunText.h"
#include "support/KelvoraError.h"
#include "support/Text.h"

namespace kelvora {

namespace {

using namespace std::chrono_literals;

// Limits the wait for a lost transport and is also the number printed in the dropped-device
// message.
constexpr auto transportWaitBudget = 20s;
constexpr auto rootProbeTimeout = 15s;
constexpr auto rootTimeout = 15s;
constexpr auto pauseAfterRoot = 1s;
constexpr auto waitForDeviceAfterRoot = 20s;
// Together with the poll interval below this allows about 60 polls (3 s / 50 ms) before the old
// stream is no longer waited for.
constexpr auto oldStreamEndWait = 3s;
constexpr auto oldStreamEndPoll = 50ms;

// Used both when the properties rule root out and when adb itself refuses, so the two cases read
// the same to the user.
const char* const rootDeniedDetail =
    "adb root denied — use an AOSP / Google APIs emulator image (not Google Play).";

// A list of allowed ASCII characters, so anything not named, including blanks, $, ; and the bytes
// of non-ASCII letters, leads to quoting. An empty word is not plain: unquoted it would vanish
// from the command line and shift the arguments after it.
bool isPlainShellWord(std::string_view word) {
    if (word.empty()) return false;
    for (const char c : word) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                           c == '-' || c == '.' || c == '/' || c == ':' || c == '@' || c == '%' || c == '+' ||
                           c == ',';
        if (!plain) return false;
    }
    return true;
}

// One decimal: 2340 ms gives "2.3".
std::string seconds1(Duration d) { return fmt::format("{:.1f}", std::chrono::duration<double>(d).count()); }

} // namespace

// MARK: - Command lines

std::string BrickExecutor::quoteForDeviceShell(std::string_view word) {
    if (isPlainShellWord(word)) return std::string(word);
    std::string quoted = "'";
    for (const char c : word) {
        if (c == '\'') {
            // Inside single quotes sh knows no escape, so the quote is closed, an escaped quote
            // added and a new one opened: it's becomes 'it'\''s'.
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    quoted += '\'';
    return quoted;
}

std::vector<std::string> BrickExecutor::adbArguments(const BrickExecutionContext& context,
                                                     std::vector<std::string> arguments) {
    // Without a serial adb chooses the device itself, which works only while the choice is
    // unambiguous.
    if (!context.serial) return arguments;
    std::vector<std::string> all{"-s", *context.serial};
    all.insert(all.end(), std::make_move_iterator(arguments.begin()), std::make_move_iterator(arguments.end()));
    return all;
}

std::vector<std::string> BrickExecutor::adbShellArguments(const BrickExecutionContext& context,
                                                          const std::vector<std::string>& words) {
    // adb joins the words after "shell" with blanks for the device's sh, so each is quoted
    // here, once: no text a step carries can start a second command.
    std::vector<std::string> arguments{"shell"};
    // The words input, text, a b become shell input text 'a b'. The word "shell" stays outside the
    // loop because the host's adb reads it, not the device.
    for (const auto& word : words) arguments.push_back(quoteForDeviceShell(word));
    return adbArguments(context, std::move(arguments));
}

// MARK: - Runner

std::optional<ShellProcessRunner::ProcessResult> BrickExecutor::runAdbCommand(
    BrickExecutionContext& context, const std::vector<std::string>& words, Duration budget) {
    // A command that meets a dropped transport can take two budgets plus the transport wait: with
    // the 15 s root probe, about 15 + 20 + 15 = 50 s.
    checkStop(context);
    const auto arguments = adbShellArguments(context, words);
    const auto runOnce = [&]() -> std::optional<ShellProcessRunner::ProcessResult> {
        try {
            return context.run(context.adbPath, arguments, std::nullopt, budget);
        } catch (const CancellationError&) {
            // A stop must pass through; turned into an empty result it would look like a command
            // that could not run, and the brick would carry on.
            throw;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    };
    auto result = runOnce();
    // Only a transport failure goes on to the recovery below. Other non-zero exits are returned as
    // results, so the caller has to check the exit code, and none means the run itself threw.
    if (!result || !AdbTransport::isTransportFailure(result->exitCode, result->stderr, result->stdout)) return result;

    logTransportDropped(context, result->stderr);
    const auto start = clock().steadyNow();
    const bool back = AdbTransport::waitForTransport(
        context.serial, transportWaitBudget,
        [&](const std::vector<std::string>& waitArguments, Duration timeout) {
            return context.run(context.adbPath, waitArguments, std::nullopt, timeout);
        },
        context.stop, clock());
    // Checked before the outcome is judged, so a stop during the wait is not logged as a device
    // that never came back.
    checkStop(context);
    const auto waited = clock().elapsedSince(start);
    if (!back) {
        logTransportLost(context, waited);
        // The first run's result is handed back, so the caller still sees adb's own error output.
        return result;
    }
    logTransportBack(context, waited);
    // Repeating is acceptable because the first command is taken not to have reached the device.
    // It happens once: a second transport failure is returned as it is.
    return runOnce();
}

void BrickExecutor::logTransportDropped(const BrickExecutionContext& context, std::string_view standardError) const {
    auto reason = text::trimWhitespaceAndNewlines(standardError);
    // Keeps the message readable when adb failed without writing to standard error.
    if (reason.empty()) reason = "adb: device offline";
    const auto budget = std::chrono::duration_cast<std::chrono::seconds>(Duration(transportWaitBudget)).count();
    appendRunLog(context, SessionLogService::LogLevel::warn,
                 logText("DEVICE DROPPED OUT OF ADB — %@. The command never reached the device, so nothing happened "
                         "on the screen; waiting up to %@ s for the transport to come back.",
                         {reason, std::to_string(budget)}));
}

void BrickExecutor::logTransportBack(const BrickExecutionContext& context, Duration waited) const {
    appendRunLog(context, SessionLogService::LogLevel::ok,
                 logText("DEVICE IS BACK AFTER %@ s — repeating the command once.", {seconds1(waited)}));
}

void BrickExecutor::logTransportLost(const BrickExecutionContext& context, Duration waited) const {
    appendRunLog(context, SessionLogService::LogLevel::warn,
                 logText("DEVICE DID NOT COME BACK WITHIN %@ s — the step fails on the transport, not on the app.",
                         {seconds1(waited)}));
}

// MARK: - Root

bool BrickExecutor::isRootCompatible(BrickExecutionContext& context) {
    // A cached answer, yes or no, saves the adb calls. ensureAdbRoot later sets it to false if adb
    // refuses root after all.
    if (context.rootCompatible) return *context.rootCompatible;
    const auto stdoutOf = [&](const char* property) {
        const auto result = runAdbCommand(context, {"getprop", property}, rootProbeTimeout);
        // A command that could not run reads as an empty string, the same as a property that is
        // not set.
        return result ? text::trimWhitespaceAndNewlines(result->stdout) : std::string();
    };
    const auto debuggable = stdoutOf("ro.debuggable");
    bool compatible = true;
    if (debuggable == "1") {
        compatible = true;
    } else if (debuggable == "0") {
        compatible = false;
    } else {
        // Decides only when ro.debuggable gave neither 1 nor 0. Any type but "user" counts as
        // compatible, an empty reading too, which leaves the final word to adb root's own answer.
        compatible = text::lowercased(stdoutOf("ro.build.type")) != "user";
    }
    context.rootCompatible = compatible;
    return compatible;
}

BrickExecutor::AdbRootAnswer BrickExecutor::classifyAdbRootAnswer(std::string_view answer) {
    const auto lower = text::lowercased(answer);
    // Matches adbd's refusal "adbd cannot run as root in production builds". The comparison is in
    // lower case, so the phrases searched for must be lower case as well.
    if (lower.find("cannot run as root") != std::string::npos || lower.find("production builds") != std::string::npos)
        return AdbRootAnswer::denied;
    if (lower.find("restarting adbd") != std::string::npos) return AdbRootAnswer::restarting;
    // Also covers "adbd is already running as root", where nothing restarts; the caller tells
    // success from failure by the exit code.
    return AdbRootAnswer::other;
}

BrickExecutor::AdbRootResult BrickExecutor::ensureAdbRoot(BrickExecutionContext& context) {
    if (context.rootAcquired) return {true, "adb root ok (cached)"};
    if (!isRootCompatible(context)) return {false, rootDeniedDetail};

    auto& capture = logcat();
    // Announced before the command, because a restarting adbd cuts the running logcat stream at
    // once. The paths below on which adbd did not restart must withdraw the announcement.
    capture.expectStreamEnd(context.sessionId);
    std::optional<ShellProcessRunner::ProcessResult> result;
    std::string runError;
    try {
        // Run directly and not through runAdbCommand, since root is a command of adb itself and
        // not a word for the device's shell.
        result = context.run(context.adbPath, adbArguments(context, {"root"}), std::nullopt, rootTimeout);
    } catch (const CancellationError&) {
        capture.forgetExpectedStreamEnd(context.sessionId);
        throw;
    } catch (const std::exception& error) {
        runError = error.what();
    }
    // A run that failed, or a failing exit without an answer we know, is not root: the daemon
    // did not restart, so neither is the stream's end expected nor root cached.
    if (!result) {
        capture.forgetExpectedStreamEnd(context.sessionId);
        return {false, "adb root could not run: " + runError};
    }
    // Both streams are joined because the answer may arrive on either one.
    const auto answer = classifyAdbRootAnswer(result->stdout + " " + result->stderr);
    if (answer == AdbRootAnswer::denied) {
        // Replaces the guess made from the properties, so later calls with this context fail early
        // without asking adb again.
        context.rootCompatible = false;
        capture.forgetExpectedStreamEnd(context.sessionId);
        return {false, rootDeniedDetail};
    }
    if (answer == AdbRootAnswer::other) {
        capture.forgetExpectedStreamEnd(context.sessionId);
        // Exit 0 with an unknown answer is taken as root already being active and continues below;
        // any other exit is a failure and leaves root uncached.
        if (result->exitCode != 0) {
            auto output = text::trimWhitespaceAndNewlines(result->stdout + "\n" + result->stderr);
            if (output.empty()) output = "no output";
            return {false, fmt::format("adb root failed (exit {}): {}", result->exitCode, output)};
        }
    }

    // Gives the old daemon time to go away; otherwise wait-for-device could be satisfied by the
    // connection that is about to drop.
    sleep(context, pauseAfterRoot);
    try {
        context.run(context.adbPath, adbArguments(context, {"wait-for-device"}), std::nullopt, waitForDeviceAfterRoot);
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception&) {
        // The outcome of the wait does not change the answer.
    }
    // Set even if the wait above failed or timed out. Later calls with this context then return at
    // the top for as long as the flag stays set.
    context.rootAcquired = true;
    // No restart was announced, so the logcat stream is left running and needs no new capture.
    if (answer == AdbRootAnswer::other) return {true, "adb root ok"};

    // The old stream should end before a new capture starts, but the wait is bounded so that a
    // stream that stays live cannot hold up the step.
    const auto deadline = clock().deadlineAfter(oldStreamEndWait);
    while (capture.isStreamLive(context.sessionId) && clock().steadyNow() < deadline) sleep(context, oldStreamEndPoll);
    // A session without a capture gets none started here; root alone is no reason to begin
    // recording.
    if (capture.hasCapture(context.sessionId)) {
        capture.restartCapture(context.sessionId, context.serial, context.installedPackageName,
                               logText("adb root restarted adbd"));
    }
    return {true, "adb root ok"};
}

} // namespace kelvora
