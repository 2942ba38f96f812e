#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/DeviceDriver.h"
#include "engine/bricks/BrickExecutionResult.h"
#include "engine/bricks/core/BrickExecutor.h"
#include "vision/text/PixelColor.h"

namespace kelvora {

struct BrickExecutionContext;

// What the screen bricks share: the found element they store and read, and the screen sizes
// their touches are mapped with.
class ScreenBrickSupport {
public:
    ScreenBrickSupport() = delete;

    // A screen size as (width, height), each possibly unknown.
    struct ReferenceSize {
        std::optional<int> width;
        std::optional<int> height;
    };

    // "#RRGGBB" of the colour's red, green and blue bytes.
    static std::string hexColor(const PixelColor& color);
    // Half away from zero, within the range of int.
    static int roundHalfAway(double value);
    static int clampToInt(std::int64_t value);
    // `percent` of `extent`, integer arithmetic with the remainder dropped; safe for any input.
    static int percentOf(std::int64_t percent, std::int64_t extent);

    // The press of a tap in milliseconds: the step's duration truncated, 500 when it has none.
    // Through the step-value rules: not finite counts as none, negative as 0; at most INT_MAX.
    static int pressMilliseconds(const ScriptStep& step);

    // Stores the search's match as the found element: centre, colours, box size, the frame stamp
    // of the searched screenshot and that screenshot's pixel size (the reference of later
    // touches; cleared when the search could not tell it).
    static void storeFoundElement(BrickExecutionContext& context, const BrickExecutor::ElementFindOutcome& outcome);

    // The size a touch in screenshot pixels is mapped with: per dimension the context's, else
    // the device's remembered size, else none.
    static ReferenceSize referenceSize(const BrickExecutor& executor, const BrickExecutionContext& context);

    // The screen's size in screenshot pixels for gestures placed by fractions of it: the
    // context's when it has both dimensions, else (with `useRemembered`) the device's remembered
    // size, else one capture into "<stepIndex>_<suffix>.png" measured by the driver. The measured
    // size is used for this step only.
    static std::optional<DeviceDriver::PixelSize> gestureScreenSize(const BrickExecutor& executor,
                                                                    const BrickExecutionContext& context,
                                                                    const std::string& suffix, bool useRemembered);

    // A two-finger pinch around (cx, cy) through the on-device gesture agent, with the step's
    // direction, distance and angle; `label` opens every log line. Android only.
    static BrickExecutionResult performPinch(BrickExecutor& executor, BrickExecutionContext& context,
                                             const ScriptStep& step, int cx, int cy, const std::string& label);

    // A failed search's result: `message` with the search's diagnosis of what the screen shows.
    static BrickExecutionResult notFoundFailure(const RunText& message, const std::string& target,
                                                const BrickExecutor::ElementFindOutcome& outcome, bool partialMatch);

    // The checks before a brick acts on the stored found element, in their fixed order: the
    // previous step failed, no coordinates are stored, the screen changed since (freshness).
    // None when the brick may act; the result to return otherwise. `label` opens the log lines.
    static std::optional<BrickExecutionResult> foundElementRefusal(const BrickExecutor& executor,
                                                                   const BrickExecutionContext& context,
                                                                   const std::string& label);
};

} // namespace kelvora
