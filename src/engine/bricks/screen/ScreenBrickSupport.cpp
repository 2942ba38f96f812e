/*
 * Carries a found element from the step that searched for it to the step that touches it, by way
 * of the execution context. storeFoundElement writes the match together with the size of the
 * screenshot it was found in; foundElementRefusal later decides whether that point may still be
 * used, and referenceSize supplies the size it is mapped with. Point and size belong together, so
 * a store replaces or clears both dimensions. The number helpers saturate at the limits of int
 * instead of overflowing.
 */
#include "engine/bricks/screen/ScreenBrickSupport.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <fmt/format.h>

#include "domain/script/ScriptStep.h"
#include "engine/bricks/BrickExecutionContext.h"
#include "engine/bricks/core/StepValues.h"
#include "logs/RunText.h"

namespace kelvora {

namespace {

// Far beyond any screen, small enough that a product with an int never overflows.
constexpr std::int64_t percentLimit = 1'000'000'000;
constexpr int defaultPressMs = 500;

} // namespace

// Two uppercase digits per channel, padded with zero: 255, 0, 10 becomes "#FF000A".
std::string ScreenBrickSupport::hexColor(const PixelColor& color) {
    return fmt::format("#{:02X}{:02X}{:02X}", color.r, color.g, color.b);
}

// 2.5 gives 3 and -2.5 gives -3. NaN is handled first because it would fail both range checks and
// reach the cast, which is undefined for it; infinities end at the limits.
int ScreenBrickSupport::roundHalfAway(double value) {
    if (std::isnan(value)) return 0;
    const double rounded = std::round(value);
    if (rounded <= static_cast<double>(INT_MIN)) return INT_MIN;
    if (rounded >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(rounded);
}

int ScreenBrickSupport::clampToInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

// Both inputs are clamped before multiplying: the largest product, about 2.1e18, still fits in 64
// bits. 33% of 1079 is 35607 / 100 = 356; with -33% the result is -356, since the division
// truncates toward zero.
int ScreenBrickSupport::percentOf(std::int64_t percent, std::int64_t extent) {
    const auto p = std::clamp(percent, -percentLimit, percentLimit);
    const auto e = std::clamp<std::int64_t>(extent, INT_MIN, INT_MAX);
    return clampToInt(p * e / 100);
}

int ScreenBrickSupport::pressMilliseconds(const ScriptStep& step) {
    const auto seconds = StepValues::duration(step);
    if (!seconds) return defaultPressMs;
    const double ms = std::trunc(*seconds * 1000.0);
    // The limit is tested while the value is still a double, because casting one beyond int is
    // undefined. 0.25 seconds gives 250.
    return ms >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(ms);
}

void ScreenBrickSupport::storeFoundElement(BrickExecutionContext& context,
                                           const BrickExecutor::ElementFindOutcome& outcome) {
    // A search without a match leaves the element stored earlier untouched.
    if (!outcome.match) return;
    const auto& match = *outcome.match;
    context.foundElementX = clampToInt(match.centerX);
    context.foundElementY = clampToInt(match.centerY);
    // Colours the search did not determine are cleared, so that those of an earlier element don't
    // remain with the new point.
    context.foundTextColor = match.textColor ? std::optional(hexColor(*match.textColor)) : std::nullopt;
    context.foundBackgroundColor =
        match.backgroundColor ? std::optional(hexColor(*match.backgroundColor)) : std::nullopt;
    context.foundElementWidth = roundHalfAway(match.boundingBox.width);
    context.foundElementHeight = roundHalfAway(match.boundingBox.height);
    BrickExecutor::stampFoundFrame(context, outcome);
    // The stored point is in this screenshot's pixels; an older size would map it wrongly.
    if (outcome.screenSize) {
        context.lastScreenshotWidth = outcome.screenSize->first;
        context.lastScreenshotHeight = outcome.screenSize->second;
    } else {
        context.lastScreenshotWidth.reset();
        context.lastScreenshotHeight.reset();
    }
}

// Fills each dimension on its own and asks for the remembered size only when one is missing. A
// stored width of 1080 without a height takes just the height from a remembered 1080 by 2400.
// Either may still be empty in the result.
ScreenBrickSupport::ReferenceSize ScreenBrickSupport::referenceSize(const BrickExecutor& executor,
                                                                    const BrickExecutionContext& context) {
    ReferenceSize size{context.lastScreenshotWidth, context.lastScreenshotHeight};
    if (size.width && size.height) return size;
    if (const auto remembered = executor.rememberedScreenPixelSize(context)) {
        if (!size.width) size.width = remembered->first;
        if (!size.height) size.height = remembered->second;
    }
    return size;
}

// Unlike referenceSize, this takes the context's size only as a pair; one dimension alone is
// ignored. Empty when the fallback capture fails, so the caller has to handle having no size.
std::optional<DeviceDriver::PixelSize> ScreenBrickSupport::gestureScreenSize(const BrickExecutor& executor,
                                                                             const BrickExecutionContext& context,
                                                                             const std::string& suffix,
                                                                             bool useRemembered) {
    if (context.lastScreenshotWidth && context.lastScreenshotHeight) {
        return DeviceDriver::PixelSize{*context.lastScreenshotWidth, *context.lastScreenshotHeight};
    }
    if (useRemembered) {
        if (const auto remembered = executor.rememberedScreenPixelSize(context)) return remembered;
    }
    auto driver = deviceDriver(context);
    const auto file = context.logFolderURL / (std::to_string(context.stepIndex) + "_" + suffix + ".png");
    if (!driver->captureScreenshot(file)) return std::nullopt;
    return driver->screenPixelSize(file);
}

// The diagnosis is built from the texts the search recognized, so the outcome must be the one of
// the failed search itself.
BrickExecutionResult ScreenBrickSupport::notFoundFailure(const RunText& message, const std::string& target,
                                                         const BrickExecutor::ElementFindOutcome& outcome,
                                                         bool partialMatch) {
    return {false,
            RunText::appendingNote(message, BrickExecutor::notFoundDiagnosis(target, outcome.recognized, partialMatch)),
            std::nullopt};
}

std::optional<BrickExecutionResult> ScreenBrickSupport::foundElementRefusal(const BrickExecutor& executor,
                                                                            const BrickExecutionContext& context,
                                                                            const std::string& label) {
    // Comes first because coordinates may still be stored from before the failed step, and they
    // would otherwise pass the next check.
    if (!context.lastStepSucceeded) {
        BrickExecutor::logInfo(context, label + " SKIPPED — previous step failed");
        return BrickExecutor::failure("Skipped — previous step failed");
    }
    if (!context.foundElementX || !context.foundElementY) {
        BrickExecutor::logInfo(context, label + " FAILED — no element coordinates");
        return BrickExecutor::failure("No element coordinates from previous step");
    }
    // An empty result also guarantees that both coordinates are set, which lets callers
    // dereference them without a check of their own.
    return executor.checkCoordinateFreshness(context, label, *context.foundElementX, *context.foundElementY);
}

} // namespace kelvora
