// The logcat assertion: waits for a line of the session's capture that matches a pattern.
#include <algorithm>

#include <fmt/format.h>

#include "domain/script/UserRegex.h"
#include "engine/bricks/core/BrickExecutor.h"
#include "engine/bricks/core/StepValues.h"
#include "engine/bricks/device/DeviceBrickValues.h"
#include "engine/bricks/device/LogcatCapture.h"
#include "logs/LogcatLineMatcher.h"
#include "support/KelvoraError.h"
#include "support/Text.h"

namespace kelvora {

namespace {

// Looked up in the context's log folder; with another name here every read would find no file.
constexpr const char* captureFileName = "avd_logcat.log";
// Seconds, used when the step sets no time-out of its own.
constexpr double defaultTimeout = 30;
constexpr double logcatAssertionDefaultPollDelay = 0.5;
// A pause of 0 would re-read the capture in a tight loop for the whole time-out.
constexpr double logcatAssertionShortestPollDelay = 0.1;
// Counted in graphemes, not bytes, so a cut never splits a character. The ellipsis comes on top.
constexpr std::size_t longestShownLine = 160;

// Shortens the line for the log and the result only; by then the pattern has already been matched.
std::string shownLine(const std::string& line) {
    auto trimmed = text::trimWhitespaceAndNewlines(line);
    if (text::graphemeCount(trimmed) <= longestShownLine) return trimmed;
    return text::graphemePrefix(trimmed, longestShownLine) + "…";
}

// Why nothing matched, from the capture's growth while the brick waited.
RunText logcatNotSeenReason(std::optional<std::uint64_t> startSize, std::optional<std::uint64_t> endSize) {
    if (!endSize)
        return BrickExecutor::logText("the capture file does not exist — logcat was never started for this session");
    // A capture that became smaller was started anew, so all it holds is growth: from 5000 to 1200
    // bytes gives 1200, from 5000 to 5600 gives 600. A capture missing at the start counts as 0.
    const auto base = *endSize < startSize.value_or(0) ? 0 : startSize.value_or(0);
    const auto growth = *endSize - base;
    if (growth == 0)
        return BrickExecutor::logText(
            "the capture did not gain a byte while waiting — either the app logged nothing new in this window, or "
            "logcat is no longer being written (look for LOGCAT CAPTURE in the session log to tell which)");
    return BrickExecutor::logText("the capture grew by %@ bytes while waiting and every appended line was read — none "
                                  "of them matched the pattern",
                                  {std::to_string(growth)});
}

} // namespace

// Reads the capture at once and then after every pause, until a match, a too costly pattern, the
// deadline or a stop request. One last read follows the loop before the time-out is reported.
BrickExecutionResult BrickExecutor::assertLogcat(const ScriptStep& step, BrickExecutionContext& context) {
    if (context.platform == Platform::iOS) {
        logInfo(context, "ASSERT-LOGCAT SKIPPED — not supported on iOS Simulator (no logcat)");
        return failure("Not supported on iOS Simulator — logcat is an Android facility. This brick is Android only.");
    }
    // Trimming turns a pattern of blanks into an empty one, which is refused; blanks at either end
    // of a longer pattern are not searched for.
    const auto pattern = text::trimWhitespaceAndNewlines(step.targetText.value_or(""));
    if (pattern.empty()) return failure("Logcat pattern is required");
    // Compiled before the wait, so a malformed pattern fails at once and not after the time-out.
    auto regex = UserRegex::compile(pattern);
    if (!regex) return failure("Invalid logcat regex: %@", {pattern});
    // One matcher serves all chunks in order, because chunks are cut by byte count and may end in
    // the middle of a line.
    LogcatLineMatcher matcher(std::move(*regex));

    const double timeout = StepValues::timeout(step).value_or(defaultTimeout);
    const double pollDelay =
        std::max(StepValues::retryDelay(step).value_or(logcatAssertionDefaultPollDelay), logcatAssertionShortestPollDelay);
    const auto deadline = clock().deadlineAfter(StepValues::toDuration(timeout));
    const auto file = context.logFolderURL / captureFileName;
    // Starts at the window's offset and not at the current end, so a line logged before this step
    // opened can still match.
    std::uint64_t position = context.logcatWindowStart;
    // Used only to explain a time-out; where reading begins is decided by `position`.
    const auto startSize = LogcatCapture::fileSize(file);
    logInfo(context, fmt::format("ASSERT-LOGCAT — pattern='{}', from offset {} (previous step start; capture is at {}, "
                                 "this step opened at {}), timeout={}s, pollDelay={}s",
                                 pattern, position, startSize.value_or(0), context.logcatStepStartOffset,
                                 DeviceBrickValues::decimalWithFraction(timeout),
                                 DeviceBrickValues::decimalWithFraction(pollDelay)));

    std::int64_t polls = 0;
    // Reads what the capture holds beyond the position; a match or a search out of time ends it.
    const auto readAvailable = [&]() -> LogcatMatch {
        // Each call moves `position` past the chunk, so the loop drains the file and the next poll
        // continues where this one ended.
        while (const auto chunk = LogcatCapture::readChunk(file, position)) {
            auto found = logcatMatchesPattern(matcher, *chunk);
            if (found.matchedLine || found.timedOut()) return found;
        }
        return {};
    };
    // None means "keep waiting"; a value is the brick's final result, good or bad.
    const auto decide = [&](const LogcatMatch& found, const char* when) -> std::optional<BrickExecutionResult> {
        if (found.timedOut()) {
            // A pattern that cannot be searched in time would stall every poll: give up at once.
            logInfo(context, fmt::format("ASSERT-LOGCAT FAILED — pattern '{}' too costly: the search of one line ran "
                                         "out of time",
                                         pattern));
            return failure("Logcat pattern «%@» is too costly to search — a single line exceeded the search time "
                           "limit; simplify the pattern",
                           {pattern});
        }
        if (!found.matchedLine) return std::nullopt;
        const auto line = shownLine(*found.matchedLine);
        // `when` is a format text with one place for the poll count. The matched line is appended
        // after formatting, since braces in it would otherwise be read as places.
        logInfo(context, fmt::format(fmt::runtime(when), polls) + line);
        return success("Logcat matched «%@»", {line});
    };

    while (clock().steadyNow() < deadline && !context.stopRequested()) {
        // Reading before the first pause means a line already in the capture succeeds without
        // waiting, as "after poll 0".
        if (auto result = decide(readAvailable(), "ASSERT-LOGCAT MATCH after poll {} — ")) return *result;
        ++polls;
        try {
            clock().sleepFor(StepValues::toDuration(pollDelay), context.stop);
        } catch (const CancellationError&) {
            // The loop condition sees the stop request.
        }
    }
    // Catches what arrived during the last pause: with a time-out of 1 s and a delay of 0.5 s the
    // loop reads at about 0 and 0.5 s, and this read covers the rest.
    if (auto result = decide(readAvailable(), "ASSERT-LOGCAT MATCH on the deadline drain (after poll {}) — "))
        return *result;

    const auto endSize = LogcatCapture::fileSize(file);
    std::string growth;
    if (!endSize) {
        growth = "capture missing";
    } else {
        // The same baseline rule as in logcatNotSeenReason, so that log and result agree on the
        // growth.
        const auto base = *endSize < startSize.value_or(0) ? 0 : startSize.value_or(0);
        growth = *endSize == base ? "capture STALLED" : fmt::format("capture +{}B", *endSize - base);
    }
    // For the messages only: 2.5 s is shown as 2, while the wait used the full value.
    const auto wholeSeconds = static_cast<std::int64_t>(timeout);
    logInfo(context, fmt::format("ASSERT-LOGCAT TIMEOUT — pattern '{}' not seen after {}s (poll {}, offset {}, capture "
                                 "{}→{} bytes, {})",
                                 pattern, wholeSeconds, polls, position, startSize.value_or(0),
                                 endSize ? std::to_string(*endSize) : std::string("missing"), growth));
    return failure("Logcat pattern «%@» not found within %lld sec — %@",
                   {pattern, wholeSeconds, logcatNotSeenReason(startSize, endSize)});
}

} // namespace kelvora
