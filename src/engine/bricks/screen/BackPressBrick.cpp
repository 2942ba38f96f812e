// The Back press brick: the Back key on Android, the edge swipe on an iOS simulator.
#include <chrono>

#include <fmt/format.h>

#include "engine/bricks/core/BrickExecutor.h"
#include "engine/bricks/core/StepValues.h"
#include "engine/bricks/screen/ScreenBrickSupport.h"
#include "logs/RunText.h"
#include "support/Text.h"

namespace kelvora {

namespace {

using namespace std::chrono_literals;

// Used only when the step carries no timeout of its own.
constexpr auto defaultBackBudget = 5s;
constexpr std::size_t standardErrorShown = 120;
constexpr int edgeSwipeMs = 300;

} // namespace

// Takes one of two routes by platform. iOS gets a swipe whose points are derived from the gesture
// screen size, so a missing or zero size ends the step before any gesture. Every other platform
// gets an adb key event, judged by its exit code.
BrickExecutionResult BrickExecutor::backPress(const ScriptStep& step, BrickExecutionContext& context) {
    if (context.platform == Platform::iOS) {
        const auto size = ScreenBrickSupport::gestureScreenSize(*this, context, "back", false);
        if (!size || size->first < 1 || size->second < 1) {
            logInfo(context, "BACK PRESS (iOS) FAILED — no screen dimensions");
            return failure("No screen dimensions for iOS back swipe");
        }
        const std::int64_t w = size->first;
        // A fiftieth of the width, but 5 for widths under 250, where the division would give 4 or
        // less. A width of 1080 starts at 21 and ends at 756, on one height halfway down.
        const int startX = w < 250 ? 5 : static_cast<int>(w / 50);
        // The product is formed in 64 bits because w is, so multiplying by 7 before dividing
        // cannot overflow.
        const int endX = static_cast<int>(7 * w / 10);
        const int y = size->second / 2;
        const bool ok = deviceDriver(context)->swipe(startX, y, endX, y, size->first, size->second, edgeSwipeMs);
        logInfo(context, fmt::format("BACK PRESS (iOS edge-swipe) — ({},{})→({},{}) ok={}", startX, y, endX, y,
                                     ok ? "true" : "false"));
        if (!ok) return failure("iOS back swipe failed");
        return success("Back button pressed");
    }

    const auto seconds = StepValues::timeout(step);
    const auto budget = seconds ? StepValues::toDuration(*seconds) : Duration(defaultBackBudget);
    const auto result = runAdbCommand(context, {"input", "keyevent", "KEYCODE_BACK"}, budget);
    if (result && result->exitCode == 0) {
        logInfo(context, "BACK PRESS");
        return success("Back button pressed");
    }
    // An empty result means the command gave no exit code at all. Otherwise the log gets the code
    // and at most 120 graphemes of stderr.
    const std::string detail = result ? fmt::format("exit={} stderr={}", result->exitCode,
                                                    text::graphemePrefix(result->stderr, standardErrorShown))
                                      : std::string("adb did not run (missing binary or timed out)");
    logInfo(context, "BACK PRESS FAILED — 'input keyevent KEYCODE_BACK' " + detail);
    return failure("The Back key press did not dispatch — the adb keyevent call failed");
}

} // namespace kelvora
