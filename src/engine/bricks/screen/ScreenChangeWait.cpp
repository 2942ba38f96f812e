// The screen change wait: polls until the screen differs from its baseline by enough labels, or
// (when asked) by enough of a coarse grey grid, for enough polls in a row.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "engine/bricks/core/BrickExecutor.h"
#include "engine/bricks/core/StepValues.h"
#include "engine/bricks/screen/CapturedScreen.h"
#include "logs/RunText.h"
#include "support/NumberText.h"
#include "vision/analysis/LabelDelta.h"
#include "vision/analysis/ScreenFrameSignature.h"

namespace kelvora {

namespace {

constexpr double defaultChangeTimeout = 30.0;
constexpr double screenChangeWaitDefaultPollDelay = 0.5;
constexpr std::int64_t defaultMinChange = 3;
constexpr double screenChangeWaitDeltaRadius = 8;

// Empty when the screen has no decoded image or no signature can be made from it; the callers then
// leave the pixel criterion out.
std::optional<ScreenFrameSignature> gridOf(const CapturedScreen& screen, int stepIndex) {
    return screen.image() ? ScreenFrameSignature::fromImage(*screen.image(), stepIndex) : std::nullopt;
}

} // namespace

// Each poll is compared with the one baseline taken at the start, not with the poll before it.
// Slow changes therefore add up, and a screen that returns to its baseline starts the streak
// again. A failed or unreadable capture ends the wait as a failure.
BrickExecutionResult BrickExecutor::waitForScreenChange(const ScriptStep& step, BrickExecutionContext& context) {
    const double timeout = StepValues::timeout(step).value_or(defaultChangeTimeout);
    const double pollDelay = StepValues::retryDelay(step).value_or(screenChangeWaitDefaultPollDelay);
    // At least 1, since a threshold of 0 would be met by a screen that has not changed at all.
    const auto minChange = std::max<std::int64_t>(1, step.minChange.value_or(defaultMinChange));
    const auto minPixelAsSet = step.minPixelPercent.value_or(0);
    // Unset, zero and negative percentages all leave the pixel criterion off.
    const bool pixelRequested = minPixelAsSet > 0;
    const auto stablePolls = std::max<std::int64_t>(1, step.stablePolls.value_or(1));
    // Set before the baseline is captured, so the time spent capturing and reading it counts
    // toward the timeout.
    const auto deadline = clock().deadlineAfter(StepValues::toDuration(timeout));
    // The step-value reader caps the timeout, so its whole seconds always fit.
    const auto wholeSeconds = static_cast<std::int64_t>(timeout);

    logInfo(context, fmt::format("WAIT-CHANGE — timeout={}s, pollDelay={}s, minChange={}, minPixel={}%, stablePolls={}",
                                 shortestWithDecimal(timeout), shortestWithDecimal(pollDelay), minChange,
                                 minPixelAsSet, stablePolls));
    const auto languages = ocrLanguages(step);
    auto driver = deviceDriver(context);
    const auto prefix = std::to_string(context.stepIndex) + "_wait_change_";
    // A screenshot that cannot be read is not a screen without labels: every baseline label would
    // count as removed.
    const auto unreadable = [&](const std::string& name) {
        logInfo(context, "WAIT-CHANGE FAILED — " + name + " could not be read");
        return failure("Screenshot failed");
    };

    const auto baseline = CapturedScreen::capture(*this, context, *driver, context.logFolderURL / (prefix + "a.png"));
    if (!baseline) return failure("Screenshot failed");
    const auto baselineLabels = baseline->read(false, languages);
    if (!baselineLabels) return unreadable(prefix + "a.png");
    logInfo(context, fmt::format("WAIT-CHANGE — baseline has {} label(s)", baselineLabels->size()));
    std::optional<ScreenFrameSignature> baselineGrid;
    if (pixelRequested) {
        baselineGrid = gridOf(*baseline, context.stepIndex);
        // A missing grid does not fail the step, because the label criterion can still decide it.
        if (!baselineGrid) {
            logInfo(context, "WAIT-CHANGE — pixel path requested but the baseline frame could not be gridded; "
                             "labels only");
        }
    }

    std::int64_t streak = 0;
    // The deadline is tested only between polls. A poll that started in time runs to its end and
    // may still succeed a little after the deadline.
    for (std::int64_t n = 0; clock().steadyNow() < deadline && !context.stopRequested(); ++n) {
        // Waiting comes first, as a poll right after the baseline would mostly see the same
        // screen.
        sleep(context, StepValues::toDuration(pollDelay));
        const auto name = prefix + std::to_string(n) + ".png";
        const auto poll = CapturedScreen::capture(*this, context, *driver, context.logFolderURL / name);
        if (!poll) return failure("Screenshot failed");
        const auto labels = poll->read(false, languages);
        if (!labels) return unreadable(name);
        const auto delta = labelDelta(*baselineLabels, *labels, screenChangeWaitDeltaRadius);
        const auto added = static_cast<std::int64_t>(delta.added.size());
        const auto removed = static_cast<std::int64_t>(delta.removed.size());
        std::string pixelText = "—";
        bool pixelHolds = false;
        if (baselineGrid) {
            const auto grid = gridOf(*poll, context.stepIndex);
            // Without a grid for this poll, or a share that can be computed, the text stays a dash
            // and pixels don't count for this poll; labels still can.
            if (const auto share = grid ? baselineGrid->changedFraction(*grid) : std::nullopt) {
                pixelText = fmt::format("{:.1f}%", *share * 100);
                // The unrounded share is compared: with a minimum of 5, a share of 0.0496 is
                // logged as 5.0% but does not reach 0.05.
                pixelHolds = *share >= static_cast<double>(minPixelAsSet) / 100;
            }
        }
        // The streak shown excludes the current poll. With stablePolls at 3, the polls of an
        // unbroken run log 0, 1 and 2, and the last of them succeeds.
        logInfo(context, fmt::format("WAIT-CHANGE — poll {}: added={} removed={} pixels={} streak={}", n, added,
                                     removed, pixelText, streak));
        // Added and removed labels count together: two added and one removed reach the default of
        // 3.
        const bool labelsHold = added + removed >= minChange;
        // One criterion is enough, and it may differ from poll to poll: a poll that holds by
        // labels followed by one that holds by pixels makes a streak of two. A single poll with
        // neither sets it back to 0.
        if (!labelsHold && !pixelHolds) {
            streak = 0;
            continue;
        }
        if (streak + 1 >= stablePolls) {
            // The message describes only the poll that completed the streak, and names labels
            // first when both criteria hold.
            if (labelsHold) return success("Screen changed (added=%lld, removed=%lld)", {added, removed});
            return success("Screen changed (pixels %@)", {pixelText});
        }
        ++streak;
    }

    const auto criterion =
        pixelRequested ? fmt::format("no change of {}+ label(s) nor {}%+ of pixels", minChange, minPixelAsSet)
                       : fmt::format("no change of {}+ label(s) (the diff is over OCR labels, not pixels — set "
                                     "minPixelPercent to watch the frame too)",
                                     minChange);
    const auto held = stablePolls >= 2 ? fmt::format(", held for {} consecutive poll(s)", stablePolls) : std::string();
    logInfo(context, fmt::format("WAIT-CHANGE TIMEOUT — {}{} after {}s", criterion, held, wholeSeconds));
    return failure("Screen did not change within %lld sec", {wholeSeconds});
}

} // namespace kelvora
