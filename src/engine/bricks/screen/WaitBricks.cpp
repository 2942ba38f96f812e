// The timed waits: a fixed pause, and a poll until a text has left the screen.
#include <cstdint>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "engine/bricks/core/BrickExecutor.h"
#include "engine/bricks/core/StepValues.h"
#include "engine/bricks/screen/CapturedScreen.h"
#include "logs/RunText.h"
#include "support/NumberText.h"
#include "support/Text.h"
#include "vision/text/ScreenTextFinder.h"

namespace kelvora {

namespace {

constexpr double waitBricksDefaultWaitSeconds = 1.0;
constexpr double defaultDisappearTimeout = 30.0;
constexpr double waitBricksDefaultPollDelay = 0.5;

const char* flag(bool value) { return value ? "true" : "false"; }

} // namespace

// The step's own duration wins, and without one the pause is 1.0 s. The rounded text goes to both
// the log and the result, while the sleep takes the unrounded value: 1.27 s is shown as "1.3" but
// slept as 1.27.
BrickExecutionResult BrickExecutor::wait(const ScriptStep& step, BrickExecutionContext& context) {
    const double seconds = StepValues::duration(step).value_or(waitBricksDefaultWaitSeconds);
    const auto shown = fmt::format("{:.1f}", seconds);
    logInfo(context, "WAIT — " + shown + "s");
    sleep(context, StepValues::toDuration(seconds));
    return success("Wait %@ sec", {shown});
}

BrickExecutionResult BrickExecutor::waitForLabelToDisappear(const ScriptStep& step, BrickExecutionContext& context) {
    const auto target = text::trimWhitespaceAndNewlines(step.targetText.value_or(""));
    // Text that is blank after trimming is refused here, before any screenshot is taken or the
    // driver is asked for.
    if (target.empty()) return failure("Text to wait for disappearance is required");
    const double timeout = StepValues::timeout(step).value_or(defaultDisappearTimeout);
    const double pollDelay = StepValues::retryDelay(step).value_or(waitBricksDefaultPollDelay);
    // The deadline is fixed before the languages and the driver are looked up, so that setup time
    // counts against the timeout.
    const auto deadline = clock().deadlineAfter(StepValues::toDuration(timeout));
    // The step-value reader caps the timeout, so its whole seconds always fit.
    const auto wholeSeconds = static_cast<std::int64_t>(timeout);
    logInfo(context, "WAIT-DISAPPEAR — text='" + target + "', timeout=" + shortestWithDecimal(timeout) +
                         "s, pollDelay=" + shortestWithDecimal(pollDelay) + "s");
    const auto languages = ocrLanguages(step);
    const bool caseSensitive = ScreenTextFinder::isSmartCaseSensitive(target);
    auto driver = deviceDriver(context);
    const auto prefix = std::to_string(context.stepIndex) + "_wait_disappear_";
    // Tested only between polls, so a capture or text search already running is not cut short by
    // it. A stop request ends the loop just as the deadline does.
    const auto beforeDeadline = [&] { return clock().steadyNow() < deadline && !context.stopRequested(); };
    // A screenshot that cannot be read proves nothing about the text: it is a failed capture.
    const auto unreadable = [&](const std::string& name) {
        logInfo(context, "WAIT-DISAPPEAR FAILED — " + name + " could not be read");
        return failure("Screenshot failed");
    };

    // Numbers the polls from 0 and names their screenshots: step 3 writes 3_wait_disappear_0.png,
    // then 3_wait_disappear_1.png. With a zero timeout the loop body never runs and the check
    // after it decides alone.
    std::int64_t n = 0;
    std::optional<ScreenTextFindResult> gone;
    while (!gone && beforeDeadline()) {
        const auto name = prefix + std::to_string(n) + ".png";
        const auto screen = CapturedScreen::capture(*this, context, *driver, context.logFolderURL / name);
        // During polling a failed capture ends the step at once, unlike on the deadline check
        // below.
        if (!screen) return failure("Screenshot failed");
        auto result = screen->find(target, step.partialMatch, 0, languages);
        if (result.unreadable) return unreadable(name);
        // A match that needed a different letter case does not count as the wanted text, so it
        // ends the wait like no match at all.
        if (result.matchCount == 0 || result.caseInsensitiveRecovery) {
            logInfo(context, fmt::format("WAIT-DISAPPEAR — '{}' gone after poll {} (case-sensitive={})", target, n,
                                         flag(caseSensitive)));
            // The whole result is kept because the notes added to the final message need its
            // texts.
            gone = std::move(result);
            break;
        }
        ++n;
        // The full poll delay is requested even when less time is left, so the deadline check can
        // come later than the timeout.
        sleep(context, StepValues::toDuration(pollDelay));
    }
    // One last look catches a text that vanished during the final sleep. With a 1 s timeout and
    // 0.5 s delay, polls start near 0 and 0.5 s, and this check follows near 1 s.
    if (!gone) {
        const auto name = prefix + "final.png";
        const auto screen = CapturedScreen::capture(*this, context, *driver, context.logFolderURL / name);
        // A failed capture here leaves the result unset, so the step ends as a timeout rather than
        // as a screenshot failure.
        if (screen) {
            auto result = screen->find(target, step.partialMatch, 0, languages);
            if (result.unreadable) return unreadable(name);
            if (result.matchCount == 0 || result.caseInsensitiveRecovery) {
                logInfo(context, fmt::format("WAIT-DISAPPEAR — '{}' gone on the deadline check (after poll {}, "
                                             "case-sensitive={})",
                                             target, n, flag(caseSensitive)));
                gone = std::move(result);
            }
        }
    }
    if (!gone) {
        logInfo(context, fmt::format("WAIT-DISAPPEAR TIMEOUT — '{}' still visible after {}s", target, wholeSeconds));
        // The seconds were truncated, not rounded: a 2.9 s timeout is reported as 2.
        return failure("'%@' still visible after %lld sec", {target, wholeSeconds});
    }
    const auto message = logText("'%@' is no longer visible", {target});
    // The case-only reading is handled first and returns, so a message carries either this note or
    // the general case note, not both.
    if (const auto& reading = gone->caseInsensitiveRecovery) {
        logInfo(context, "WAIT-DISAPPEAR — but the screen reads '" + *reading +
                             "': a case-only difference, so the wait still succeeds");
        return {true, RunText::appendingNote(message, logText("(but «%@» is — this passed on case alone)", {*reading})),
                std::nullopt};
    }
    return {true, RunText::appendingNote(message, caseSensitivityNote(target, gone->allTexts, step.partialMatch)),
            std::nullopt};
}

} // namespace kelvora
