// The tap bricks: a press on the found element, and a button found and tapped in one step.
#include <fmt/format.h>

#include "engine/bricks/core/BrickExecutor.h"
#include "engine/bricks/screen/ScreenBrickSupport.h"
#include "logs/RunText.h"

namespace kelvora {

// Acts on the point an earlier step stored and does no search of its own. The refusal check has to
// come first: it covers a failed previous step, missing coordinates and a changed screen, and the
// dereferences below rely on it.
BrickExecutionResult BrickExecutor::tapAtPoint(const ScriptStep& step, BrickExecutionContext& context) {
    if (auto refusal = ScreenBrickSupport::foundElementRefusal(*this, context, "TAP")) return std::move(*refusal);
    const int x = *context.foundElementX;
    const int y = *context.foundElementY;
    const int ms = ScreenBrickSupport::pressMilliseconds(step);
    const auto size = ScreenBrickSupport::referenceSize(*this, context);
    // The tap is sent as a long press so that the step's duration applies; without one it lasts
    // 500 ms. Width or height may be empty here and is passed on that way.
    if (!deviceDriver(context)->longPress(x, y, size.width, size.height, ms)) {
        logInfo(context, "TAP FAILED — driver.longPress returned false");
        return failure("Tap failed");
    }
    logInfo(context, fmt::format("TAP — ({},{}) duration={}ms", x, y, ms));
    return success("Tap %@ ms @(%@,%@)", {std::to_string(ms), std::to_string(x), std::to_string(y)});
}

// Searches and taps in one step, using the match of its own search rather than the point stored in
// the context. That is why none of the checks tapAtPoint makes on a stored element are needed.
BrickExecutionResult BrickExecutor::tapButton(const ScriptStep& step, BrickExecutionContext& context) {
    const std::string target = step.targetText.value_or("");
    if (target.empty()) {
        logInfo(context, "TAP BUTTON FAILED — empty target text");
        return failure("Text not specified");
    }
    const auto outcome =
        findElement(context, target, step.partialMatch, step.effectiveMatchIndex(), ocrLanguages(step), std::nullopt);
    switch (outcome.kind) {
    case ElementFindOutcome::Kind::found: {
        logInfo(context, "TAP BUTTON — found '" + target + "', tapping…");
        const auto size = ScreenBrickSupport::referenceSize(*this, context);
        // Dereferenced only in the found case; the other two outcomes never touch the match.
        const auto& m = *outcome.match;
        if (!deviceDriver(context)->tap(ScreenBrickSupport::clampToInt(m.centerX),
                                        ScreenBrickSupport::clampToInt(m.centerY), size.width, size.height)) {
            logInfo(context, "TAP BUTTON FAILED — driver.tap returned false");
            return failure("Button tap failed '%@'", {target});
        }
        logInfo(context, "TAP BUTTON — tapped '" + target + "'");
        return success("Button tapped '%@'", {target});
    }
    // Nothing is tapped when several labels match, since a wrong button could be pressed.
    case ElementFindOutcome::Kind::ambiguous:
        logInfo(context,
                fmt::format("TAP BUTTON FAILED — button '{}' is ambiguous ({} matches)", target, outcome.count));
        return failure("Ambiguous button '%@': %lld matches — refine text or set Match Index", {target, outcome.count});
    // The only case that leaves the switch without returning; the failure below is for it alone.
    case ElementFindOutcome::Kind::notFound:
        break;
    }
    logInfo(context, fmt::format("TAP BUTTON FAILED — button '{}' not found ({} block(s) read)", target,
                                 outcome.recognized.size()));
    return ScreenBrickSupport::notFoundFailure(logText("Button '%@' not found", {target}), target, outcome,
                                               step.partialMatch);
}

} // namespace kelvora
