// The swipe and pinch bricks.
#include <algorithm>
#include <chrono>
#include <cmath>

#include <fmt/format.h>

#include "engine/bricks/core/BrickExecutor.h"
#include "engine/bricks/screen/ScreenBrickSupport.h"
#include "engine/drivers/GestureAgent.h"
#include "logs/RunText.h"

namespace kelvora {

namespace {

using namespace std::chrono_literals;

constexpr int swipeDurationMs = 650;
// Pixels per percent when the size of the element is unknown: a dose of 50 gives 250 px.
constexpr std::int64_t legacyDosePerPercent = 5;
constexpr int gestureBricksSettlePolls = 8;
constexpr auto gestureBricksSettleInterval = 150ms;
// The narrow end of a pinch in pixels: where an outward pinch starts and an inward one stops. The
// floor below is twice as large, so the span changes by at least 60 px.
constexpr int pinchSmallSpan = 60;
constexpr std::int64_t pinchDistanceFloor = 120;
constexpr std::int64_t defaultPinchDistance = 200;
// Any distance past this puts a finger off every screen; it keeps the geometry in range.
constexpr std::int64_t pinchDistanceCeiling = 1'000'000;
constexpr double defaultPinchAngle = 45;
constexpr int pinchSteps = 40;
constexpr int pinchDurationMs = 400;

const char* const notDispatched = "Swipe was not dispatched — the gesture never reached the device";

// The defaults stand in for each value the session does not hold, one by one: a session with a
// width but no height gives that width and 2340.
struct DeviceFrame {
    int width = 1080;
    int height = 2340;
    std::optional<double> density;
};

// The emulator's frame as the session recorded it.
DeviceFrame sessionFrame(const BrickExecutionContext& context) {
    DeviceFrame frame;
    // Without a session the density stays empty too, and performPinch passes it on to the band
    // sizes in that state.
    if (!context.session) return frame;
    const auto& s = *context.session;
    if (s.avdScreenWidth) frame.width = ScreenBrickSupport::clampToInt(*s.avdScreenWidth);
    if (s.avdScreenHeight) frame.height = ScreenBrickSupport::clampToInt(*s.avdScreenHeight);
    if (s.avdDensity) frame.density = static_cast<double>(*s.avdDensity);
    return frame;
}

struct Point {
    int x = 0;
    int y = 0;
    std::string text() const { return fmt::format("({},{})", x, y); }
};

// A gesture ready to send. The reference is the screen size handed to the driver along with the
// two points, so it has to belong to the same pixels as they do.
struct Swipe {
    Point from;
    Point to;
    ScreenBrickSupport::ReferenceSize reference;
};

// Sends the swipe and lets the screen settle; false (logged) when the driver did not dispatch it.
bool runSwipe(const BrickExecutor& executor, const BrickExecutionContext& context, const Swipe& swipe,
              const std::string& label) {
    // Both swipe bricks send through here. The screen is given time to settle after a swipe that
    // was dispatched; a refused one returns at once, as nothing was set moving.
    if (!deviceDriver(context)->swipe(swipe.from.x, swipe.from.y, swipe.to.x, swipe.to.y, swipe.reference.width,
                                      swipe.reference.height, swipeDurationMs)) {
        BrickExecutor::logInfo(context, label + " FAILED — driver.swipe returned false (gesture never dispatched)");
        return false;
    }
    executor.settleScreen(context, "gesture", gestureBricksSettlePolls, gestureBricksSettleInterval);
    return true;
}

} // namespace

// Swipes from the point an earlier brick stored. The length is a percentage of the element's own
// size along the direction of travel, or a fixed number of pixels per percent when no size was
// stored.
BrickExecutionResult BrickExecutor::swipeElement(const ScriptStep& step, BrickExecutionContext& context) {
    // This check has to stay first: the stored coordinates are dereferenced right after it.
    if (auto refusal = ScreenBrickSupport::foundElementRefusal(*this, context, "SWIPE ELEMENT")) {
        return std::move(*refusal);
    }
    const int x = *context.foundElementX;
    const int y = *context.foundElementY;
    const auto direction = step.swipeDirection.value_or(SwipeDirection::up);
    // The bound keeps the multiplication below within 64 bits: 1'000'000'000 percent of 3000 px is
    // 3 × 10^12.
    const auto dose = std::clamp<std::int64_t>(step.distancePercent.value_or(50), -1'000'000'000, 1'000'000'000);
    const bool horizontal = direction == SwipeDirection::left || direction == SwipeDirection::right;
    const auto extent = horizontal ? context.foundElementWidth : context.foundElementHeight;

    std::int64_t length = 0;
    // A missing extent and one below 1 px are treated alike, since a percentage of nothing would
    // give no usable length.
    if (extent && *extent >= 1) {
        const auto product = dose * *extent;
        // Rounds down but does not go below 1 px, so the two ends of the swipe differ. 50% of 300
        // px gives 150; 1% of 60 px has a product of 60 and gives 1.
        length = product < 100 ? 1 : product / 100;
        logInfo(context, fmt::format("SWIPE ELEMENT — dose {}% of element {} {}px → {}px", dose,
                                     horizontal ? "width" : "height", *extent, length));
    } else {
        length = dose * legacyDosePerPercent;
        logInfo(context, fmt::format("SWIPE ELEMENT — no element box from the producer; legacy dose {}×5 → {}px", dose,
                                     length));
    }
    // The end point is worked out in 64 bits because the legacy length can reach 5 × 10^9, more
    // than an int holds; it is narrowed when the swipe is built.
    std::int64_t toX = x;
    std::int64_t toY = y;
    switch (direction) {
    case SwipeDirection::left: toX -= length; break;
    case SwipeDirection::right: toX += length; break;
    // Screen y grows downwards, so a swipe up subtracts.
    case SwipeDirection::up: toY -= length; break;
    case SwipeDirection::down: toY += length; break;
    }
    const Swipe swipe{{x, y}, {ScreenBrickSupport::clampToInt(toX), ScreenBrickSupport::clampToInt(toY)},
                      ScreenBrickSupport::referenceSize(*this, context)};
    if (!runSwipe(*this, context, swipe, "SWIPE ELEMENT")) return failure(notDispatched);
    const std::string word(toRaw(direction));
    logInfo(context, "SWIPE ELEMENT — " + word + " from " + swipe.from.text() + " to " + swipe.to.text());
    return success("Swipe %@ on element", {word});
}

// Swipes along the middle of the screen between two percentages of its size. The start defaults to
// 80 and the end to 20; on a frame 2340 high a swipe up goes from 1872 to 468.
BrickExecutionResult BrickExecutor::swipeScreen(const ScriptStep& step, BrickExecutionContext& context) {
    const auto direction = step.swipeDirection.value_or(SwipeDirection::up);
    const auto s = step.startPercent.value_or(80);
    const auto t = step.endPercent.value_or(20);

    int width = 0;
    int height = 0;
    // Used as it stands except on iOS, where the measured screen size replaces it.
    ScreenBrickSupport::ReferenceSize reference{context.lastScreenshotWidth, context.lastScreenshotHeight};
    if (context.platform == Platform::iOS) {
        // The simulator maps points with the screenshot's size: the frame must be in those pixels.
        const auto size = ScreenBrickSupport::gestureScreenSize(*this, context, "swipe", true);
        // A size below 1 would press all the percentages together into one spot, so it is refused
        // like a missing one.
        if (!size || size->first < 1 || size->second < 1) {
            logInfo(context, "SWIPE SCREEN (iOS) FAILED — no screen dimensions");
            return failure("No screen dimensions for the iOS screen swipe");
        }
        width = size->first;
        height = size->second;
        reference = {width, height};
    } else {
        const auto frame = sessionFrame(context);
        width = frame.width;
        height = frame.height;
    }
    const int xs = ScreenBrickSupport::percentOf(s, width);
    const int xt = ScreenBrickSupport::percentOf(t, width);
    const int ys = ScreenBrickSupport::percentOf(s, height);
    const int yt = ScreenBrickSupport::percentOf(t, height);
    // The axis that is not swiped stays at the middle; the switch overwrites one pair of
    // coordinates and leaves the other.
    const int xm = width / 2;
    const int ym = height / 2;
    int fromX = xm, fromY = ym, toX = xm, toY = ym;
    switch (direction) {
    case SwipeDirection::left: fromX = xs; toX = xt; break;
    // Right and down exchange the two ends, so the same percentages serve opposite directions:
    // with 80 and 20, left runs from 80% to 20% of the width and right from 20% to 80%.
    case SwipeDirection::right: fromX = xt; toX = xs; break;
    case SwipeDirection::up: fromY = ys; toY = yt; break;
    case SwipeDirection::down: fromY = yt; toY = ys; break;
    }
    const Swipe swipe{{fromX, fromY}, {toX, toY}, reference};
    if (!runSwipe(*this, context, swipe, "SWIPE SCREEN")) return failure(notDispatched);
    const std::string word(toRaw(direction));
    logInfo(context, "SWIPE SCREEN — " + word + " from " + swipe.from.text() + " to " + swipe.to.text());
    return success("Screen swipe %@", {word});
}

// Differs from pinchScreen in the centre alone, which here is the stored point of an earlier
// brick; the refusal check protects the dereference.
BrickExecutionResult BrickExecutor::pinchElement(const ScriptStep& step, BrickExecutionContext& context) {
    if (auto refusal = ScreenBrickSupport::foundElementRefusal(*this, context, "PINCH ELEMENT")) {
        return std::move(*refusal);
    }
    return ScreenBrickSupport::performPinch(*this, context, step, *context.foundElementX, *context.foundElementY,
                                            "PINCH ELEMENT");
}

BrickExecutionResult BrickExecutor::pinchScreen(const ScriptStep& step, BrickExecutionContext& context) {
    // Half of the 1080 × 2340 that sessionFrame falls back to. The two must stay in step, because
    // performPinch checks the fingers against that frame.
    int cx = 540;
    int cy = 1170;
    if (context.session) {
        // Width and height are replaced independently: a session holding just a width of 1440
        // gives the centre (720, 1170).
        if (const auto w = context.session->avdScreenWidth) cx = ScreenBrickSupport::clampToInt(*w / 2);
        if (const auto h = context.session->avdScreenHeight) cy = ScreenBrickSupport::clampToInt(*h / 2);
    }
    return ScreenBrickSupport::performPinch(*this, context, step, cx, cy, "PINCH SCREEN");
}

// Checks the platform and the geometry before it turns to the gesture agent, so a pinch that
// cannot work fails without an install attempt. The detailed cause goes to the log, while the
// result carries a more general message.
BrickExecutionResult ScreenBrickSupport::performPinch(BrickExecutor& executor, BrickExecutionContext& context,
                                                      const ScriptStep& step, int cx, int cy,
                                                      const std::string& label) {
    const auto logInfo = [&](const std::string& line) { BrickExecutor::logInfo(context, line); };
    if (context.platform == Platform::iOS) {
        logInfo(label + " SKIPPED — no gesture agent on iOS (multi-touch injection is Android-only for now)");
        return BrickExecutor::failure("Not supported on iOS Simulator — a real two-finger pinch needs the gesture "
                                      "agent, which is Android-only. Tracked in BACKLOG #B19.");
    }
    // Clamped before the cast, so the value fits an int. A distance of 50 becomes 120, and an
    // absent one 200.
    const auto distance = std::clamp(step.pinchDistance.value_or(defaultPinchDistance), pinchDistanceFloor,
                                     pinchDistanceCeiling);
    const int span = static_cast<int>(distance);
    const auto direction = step.pinchDirection.value_or(PinchDirection::out);
    // The direction just decides which end is the wide one: with the default distance, out goes
    // from 60 to 200 and in from 200 to 60.
    const int startSpan = direction == PinchDirection::in ? span : pinchSmallSpan;
    const int endSpan = direction == PinchDirection::in ? pinchSmallSpan : span;
    // A non-finite angle counts as absent, as the step's other numbers do.
    const double angle =
        step.pinchAngle && std::isfinite(*step.pinchAngle) ? *step.pinchAngle : defaultPinchAngle;

    const auto frame = sessionFrame(context);
    // The fingers are placed at the starting span because ownership of a touch is decided where it
    // goes down. An inward pinch starts at the wide span, so its distance matters here; an outward
    // one starts at 60 px, which leaves the centre and the angle to decide.
    const auto fingers = GestureAgent::pinchEndpoints(cx, cy, startSpan, angle);
    const auto bands = GestureAgent::systemBandSizes(frame.density);
    for (const auto& [name, finger] : {std::pair{"A", fingers.a}, std::pair{"B", fingers.b}}) {
        const auto band = GestureAgent::systemBandWarning(finger.x, finger.y, frame.height, bands.top, bands.side,
                                                          bands.bottom, frame.width);
        // No warning means the finger is clear of the bands. The first finger with a warning ends
        // the brick, A being checked before B.
        if (!band) continue;
        logInfo(fmt::format("{} FAILED — finger {} starts at ({},{}) — inside the {}; the system owns that touch, the "
                            "app would see one finger (F-37). Reduce pinchDistance or pinch closer to the centre.",
                            label, name, finger.x, finger.y, *band));
        return BrickExecutor::failure("The pinch would start inside a system gesture area, where the touch belongs to "
                                      "the system and not to the app — reduce pinchDistance or aim closer to the "
                                      "screen centre.");
    }
    // A value here is the error text, and an empty one lets the pinch go on.
    if (const auto error = GestureAgent::ensureInstalled(context)) {
        logInfo(label + " FAILED — " + *error);
        return BrickExecutor::failure("The gesture agent is not on the device, so no real pinch can be injected.");
    }
    // The centre, starting span and angle must be the ones used for the band check above, or that
    // check would say nothing about the touches sent.
    const auto pinch =
        GestureAgent::runPinch(executor, context, cx, cy, startSpan, endSpan, pinchSteps, angle, pinchDurationMs);
    if (!pinch.delivered) {
        logInfo(label + " FAILED — " + pinch.reason);
        return BrickExecutor::failure("The gesture agent did not deliver the pinch.");
    }
    executor.settleScreen(context, "gesture", gestureBricksSettlePolls, gestureBricksSettleInterval);
    const std::string word(toRaw(direction));
    // A finger position the agent did not report is shown as a question mark, and the clamped mark
    // tells that the gesture sent differs from the one asked for.
    logInfo(fmt::format("{} — {} span {}→{} angle={}° centre=({},{}) f1 {} f2 {}{}", label, word, startSpan, endSpan,
                        roundHalfAway(angle), cx, cy, pinch.fingerA.value_or("?"), pinch.fingerB.value_or("?"),
                        pinch.clamped ? " CLAMPED-TO-SCREEN" : ""));
    return BrickExecutor::success("Pinch %@ span %@→%@ px", {word, std::to_string(startSpan), std::to_string(endSpan)});
}

} // namespace kelvora
