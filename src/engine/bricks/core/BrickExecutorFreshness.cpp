// The freshness check of found coordinates.
#include <algorithm>
#include <cstdint>

#include <fmt/format.h>

#include "engine/bricks/core/BrickExecutor.h"
#include "logs/RunText.h"

namespace kelvora {

namespace {

// Decides whether coordinates stored by an earlier search may still be used, by comparing the
// frame stamped at that time with a new screenshot. The comparison covers the whole frame and a
// padded box around the point, each with its own limit. An empty result tells the caller to go
// ahead, and it is also what comes back when there is no stamp or no new frame to compare. A
// failure result means the coordinates are stale. The stamp and the element size come from the
// context, so a search has to fill them in first.
constexpr double wholeFrameLimit = 0.5;
constexpr double targetBoxLimit = 0.25;

std::string percent(double fraction) { return fmt::format("{:.1f}%", fraction * 100); }

std::string boxText(const ScreenRect& box) {
    return fmt::format("({},{})–({},{})", static_cast<std::int64_t>(box.x), static_cast<std::int64_t>(box.y),
                       static_cast<std::int64_t>(box.x + box.width), static_cast<std::int64_t>(box.y + box.height));
}

} // namespace

std::optional<BrickExecutionResult> BrickExecutor::checkCoordinateFreshness(const BrickExecutionContext& context,
                                                                            const std::string& label, int x,
                                                                            int y) const {
    if (!context.foundElementFrame) {
        logInfo(context, label + " — coordinates carry no frame stamp, freshness NOT checked");
        return std::nullopt;
    }
    const auto& stamp = *context.foundElementFrame;
    const auto file = context.logFolderURL / (std::to_string(context.stepIndex) + "_freshness.png");
    std::optional<ScreenFrameSignature> fresh;
    if (deviceDriver(context)->captureScreenshot(file)) fresh = ScreenFrameSignature::fromFile(file, context.stepIndex);
    if (!fresh) {
        logInfo(context, label + " — freshness frame unavailable, proceeding unchecked");
        return std::nullopt;
    }

    // With no stored element size, a side of 4% of the frame height stands in: a 2400 px high
    // frame gives 96 px.
    const auto fallback = static_cast<std::int64_t>(0.04 * static_cast<double>(stamp.sourceHeight));
    const double w = static_cast<double>(context.foundElementWidth ? *context.foundElementWidth : fallback);
    const double h = static_cast<double>(context.foundElementHeight ? *context.foundElementHeight : fallback);
    // The margin grows with the element height but stays at 8 px or more. A 96×96 element at
    // (500,1000) gets a 96 px margin, so its box runs from (356,856) to (644,1144).
    const double pad = std::max(8.0, h);
    const ScreenRect box{x - w / 2 - pad, y - h / 2 - pad, w + 2 * pad, h + 2 * pad};
    // Step indexes count from zero while messages count from one, hence the added 1. File names
    // keep the raw index.
    const std::int64_t n = stamp.stepIndex + 1;

    // No fraction here is treated as a change of frame size, so this must be handled before *whole
    // is read below.
    const auto whole = fresh->changedFraction(stamp);
    if (!whole) {
        logInfo(context, fmt::format("{} STALE — frame geometry changed since step {} ({}×{} → {}×{} px)", label, n,
                                     stamp.sourceWidth, stamp.sourceHeight, fresh->sourceWidth, fresh->sourceHeight));
        return failure("Screen geometry changed since step %lld found the element — the stored coordinates are "
                       "stale. Repeat the search after the rotation or density change.",
                       {n});
    }
    // If the box yields no fraction of its own, the whole-frame value is held against the tighter
    // box limit: 30% would then be stale.
    const double inBox = fresh->changedFraction(stamp, box).value_or(*whole);
    const auto writeChangeMap = [&] {
        const auto rows = fresh->changedBlocks(stamp, 64, box);
        if (rows.empty()) return;
        logInfo(context, "CHANGE MAP — '.' quiet, '#' changed, '-' target box, 'X' changed inside the box:");
        for (const auto& row : rows) logInfo(context, "  |" + row + "|");
    };
    // The comparison is strict, so exactly 50% passes. This test comes first, so when both limits
    // are exceeded the message speaks of a different screen, not of a moved element.
    if (*whole > wholeFrameLimit) {
        logInfo(context, fmt::format("{} STALE — the whole frame changed {} since step {} (limit {}); target box {} {}",
                                     label, percent(*whole), n, percent(wholeFrameLimit), boxText(box),
                                     percent(inBox)));
        writeChangeMap();
        return failure("This is no longer the screen step %lld found the element on (%@ of the frame changed) — the "
                       "stored coordinates are stale. Repeat the search on the current screen.",
                       {n, percent(*whole)});
    }
    if (inBox > targetBoxLimit) {
        logInfo(context,
                fmt::format("{} STALE — {} of the target box {} changed since step {} found the element (limit {}); "
                            "whole frame {}",
                            label, percent(inBox), boxText(box), n, percent(targetBoxLimit), percent(*whole)));
        writeChangeMap();
        return failure("What was at (%lld,%lld) has moved since step %lld found it (%@ of its box changed) — the "
                       "stored coordinates are stale. Repeat the search immediately before acting, and let gestures "
                       "settle first.",
                       {x, y, n, percent(inBox)});
    }
    logInfo(context, fmt::format("{} — coordinates fresh: {} of the target box {} changed since step {} (limit {}); "
                                 "whole frame {} (limit {})",
                                 label, percent(inBox), boxText(box), n, percent(targetBoxLimit), percent(*whole),
                                 percent(wholeFrameLimit)));
    return std::nullopt;
}

} // namespace kelvora
