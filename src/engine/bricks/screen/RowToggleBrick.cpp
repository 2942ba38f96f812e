// The row control toggle brick: finds a row by its label and taps along it until a tap changes
// the row locally, which locates the textless control (a switch, a checkbox) it switched.
#include "engine/bricks/screen/RowToggle.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "domain/script/ScriptStep.h"
#include "engine/bricks/core/BrickExecutor.h"
#include "engine/bricks/core/StepValues.h"
#include "logs/RunText.h"
#include "support/NumberText.h"
#include "support/Text.h"
#include "vision/analysis/ScreenFrameSignature.h"
#include "vision/text/ScreenImage.h"

namespace kelvora {

namespace {

using namespace std::chrono_literals;

// Used when the step has no duration. A duration of 0 is kept as 0, which skips the sleep but not
// the comparison after it.
constexpr double defaultHoldSeconds = 1.0;
constexpr int rowToggleBrickSettlePolls = 6;
constexpr auto rowToggleBrickSettleInterval = 300ms;

// One screenshot decoded once: its pixels for the comparisons, its image for the frame stamp.
struct Frame {
    std::filesystem::path file;
    ScreenImage image;
    RgbaPixels pixels;

    RgbaFrame view() const { return {pixels.width, pixels.height, pixels.bytes}; }
};

// Empty when the file cannot be loaded or gives no pixels. The callers differ: capturePixels
// passes that on as a failed screenshot, while the check of the first frame after a tap just goes
// without its evidence.
std::optional<Frame> decodeFrame(const std::filesystem::path& file) {
    auto image = ScreenImage::load(file);
    if (!image) return std::nullopt;
    auto pixels = rgbaPixels(*image);
    if (!pixels) return std::nullopt;
    return Frame{file, std::move(*image), std::move(*pixels)};
}

// The name holds the step and the purpose but not the probe, so a later probe captures to the same
// path as an earlier one. The comparisons don't suffer, since a Frame keeps its decoded pixels in
// memory.
std::optional<Frame> capturePixels(BrickExecutionContext& context, const std::string& name) {
    const auto file = context.logFolderURL / (std::to_string(context.stepIndex) + "_" + name + ".png");
    if (!deviceDriver(context)->captureScreenshot(file)) return std::nullopt;
    return decodeFrame(file);
}

// An empty whole counts as 0% instead of dividing by zero. 12 of 2400 pixels gives 0.5.
double percent(std::int64_t part, std::int64_t whole) {
    return whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

} // namespace

// The pixel count in brackets belongs to the last share printed. With 30 of 6000 strip pixels and
// 24 of 400 window pixels changed, the text is "strip=0.50% win=6.00% (24px)"; without a window it
// is "strip=0.50% (30px)".
std::string RowToggle::summary(const StripChange& change) {
    const auto strip = percent(change.changedPixels, change.stripPixels);
    if (change.windowPixels == 0) return fmt::format("strip={:.2f}% ({}px)", strip, change.changedPixels);
    return fmt::format("strip={:.2f}% win={:.2f}% ({}px)", strip,
                       percent(change.windowChangedPixels, change.windowPixels), change.windowChangedPixels);
}

std::string RowToggle::columnList(const std::vector<std::int64_t>& columns) {
    return fmt::format("[{}]", fmt::join(columns, ", "));
}

// Entries go in unescaped, and an empty log gives "[]".
std::string RowToggle::probeList(const std::vector<std::string>& entries) {
    std::string out = "[";
    for (std::size_t i = 0; i < entries.size(); ++i) out += (i == 0 ? "\"" : ", \"") + entries[i] + "\"";
    return out + "]";
}

// Works from up to three comparisons per probe. c1 sets the settled frame against the frame before
// the tap and picks the branch: no change, whole screen changed, or local change. c2 looks at the
// first frame after the tap, only when c1 saw nothing. c3 compares the settled frame with one
// taken after the hold, only after a local change. A local change that holds is stored as the
// found element and succeeds; a roll-back fails at once; a no-op, a navigation or a failed tap
// moves on to the next candidate.
BrickExecutionResult BrickExecutor::toggleRowControl(const ScriptStep& step, BrickExecutionContext& context) {
    const auto target = step.targetText.value_or("");
    if (target.empty()) {
        logInfo(context, "TOGGLE ROW CONTROL FAILED — empty target text");
        return failure("Text not specified");
    }
    // Lowercasing lets "Left" or "RIGHT" pass. A missing side becomes empty text and is refused
    // here, before the screen is searched or touched.
    const auto side = text::lowercased(step.controlSide.value_or(""));
    if (side != "left" && side != "right") {
        logInfo(context, "TOGGLE ROW CONTROL FAILED — controlSide must be left|right, got '" +
                             step.controlSide.value_or("nil") + "'");
        return failure("Control side must be 'left' or 'right'");
    }
    const auto found = findElement(context, target, step.partialMatch, step.effectiveMatchIndex(), ocrLanguages(step),
                                   std::nullopt);
    // Checked before isFound() so that several matches get their own message with the count,
    // instead of being reported as a missing label.
    if (found.kind == ElementFindOutcome::Kind::ambiguous) {
        logInfo(context, fmt::format("TOGGLE ROW CONTROL FAILED — label '{}' is ambiguous ({} matches)", target,
                                     found.count));
        return failure("Ambiguous button '%@': %lld matches — refine text or set Match Index", {target, found.count});
    }
    if (!found.isFound()) {
        logInfo(context, "TOGGLE ROW CONTROL FAILED — label '" + target + "' not found");
        return failure("Button '%@' not found", {target});
    }
    const auto labelBox = found.match->boundingBox;

    // This frame is both the source of the probe columns and the first reference for comparison.
    // Its pixel size also goes to the driver with each tap, because the probe points are in its
    // pixels.
    auto base = capturePixels(context, "toggle_base");
    if (!base) return failure("Screenshot failed");
    const auto band = RowControlProbes::rowBand(base->pixels.height, labelBox);
    const auto profile = RowControlProbes::columnProfile(base->pixels.width, base->pixels.bytes, band);
    const auto columns = RowControlProbes::inkProbes(profile, band.height());
    const auto candidates =
        RowControlProbes::probePoints(columns, base->pixels.width, side == "right", band.height(), labelBox);
    // All probes share one height, the middle of the band: a top of 400 and a height of 120 give
    // 460. Only x varies between them.
    const auto probeY = band.top + band.height() / 2;
    logInfo(context, fmt::format("TOGGLE ROW CONTROL — label '{}' at {},{}; side={}; strip={}..{}; candidates={}; "
                                 "reacts when strip≥0.50% OR window≥0.50% and ≥48px",
                                 target, labelBox.centerX(), labelBox.centerY(), side, band.top, band.bottom,
                                 RowToggle::columnList(candidates)));

    std::vector<std::string> probes;
    const double hold = StepValues::duration(step).value_or(defaultHoldSeconds);
    // Called before the log line is built, so that the printed probe list already includes the
    // probe that showed the roll-back.
    const auto reverted = [&](std::int64_t x, const StripChange& revealing) {
        probes.push_back(fmt::format("{}:toggled-then-reverted {}", x, RowToggle::summary(revealing)));
    };
    // Candidates are tried in the order probePoints gave them, and the first one with a verdict of
    // toggled or reverted ends the loop. An empty list goes straight to the failure at the end.
    for (const auto x : candidates) {
        const int tapX = static_cast<int>(x);
        if (!deviceDriver(context)->tap(tapX, static_cast<int>(probeY), static_cast<int>(base->pixels.width),
                                        static_cast<int>(base->pixels.height))) {
            // The base frame stays as it is and no settling is done; the next candidate is
            // compared with the same frame.
            probes.push_back(fmt::format("{}:tap-failed", x));
            continue;
        }
        // Settling has to come before the "toggle_after" capture, or an animation still running
        // could pass for the result. The returned file is kept because a short-lived toggle may be
        // visible only there.
        const auto firstFile = settleScreen(context, "toggle_probe", rowToggleBrickSettlePolls, rowToggleBrickSettleInterval);
        auto settled = capturePixels(context, "toggle_after");
        if (!settled) return failure("Screenshot failed");
        const auto c1 = pixelChangeFraction(base->view(), settled->view(), band, x);

        if (c1.noChange()) {
            // A settled frame equal to the base can mean that nothing reacted or that the app
            // switched the control back already. Without a readable first frame the two can't be
            // told apart, and the probe counts as a no-op.
            const auto first = firstFile ? decodeFrame(*firstFile) : std::nullopt;
            const auto c2 = first ? std::optional(pixelChangeFraction(base->view(), first->view(), band, x))
                                  : std::nullopt;
            if (c2 && c2->changed()) {
                reverted(x, *c2);
                logInfo(context, fmt::format("TOGGLE ROW CONTROL — probe {},{} toggled and the app ROLLED IT BACK "
                                             "before the screen settled: the settled frame equals the pre-tap one "
                                             "({}), but the FIRST post-tap frame does not ({}) — probes: {}",
                                             x, probeY, RowToggle::summary(c1), RowToggle::summary(*c2),
                                             RowToggle::probeList(probes)));
                return failure("Control toggled but the app reverted it — the change did not hold");
            }
            probes.push_back(fmt::format("{}:no-op {}", x, RowToggle::summary(c1)));
            // No change means below the thresholds, not identical pixels. Taking the newer frame
            // as the base keeps small drifts, such as a ticking clock, from adding up over several
            // probes.
            base = std::move(settled);
            continue;
        }

        if (c1.screenChanged()) {
            probes.push_back(fmt::format("{}:navigated", x));
            logInfo(context, fmt::format("TOGGLE ROW CONTROL — probe {},{} navigated away; pressing Back", x, probeY));
            // Whether Back returned to the row shows in the next probe's comparison.
            backPress(step, context);
            settleScreen(context, "toggle_back", rowToggleBrickSettlePolls, rowToggleBrickSettleInterval);
            auto restored = capturePixels(context, "toggle_restored");
            if (!restored) return failure("Screenshot failed");
            // The next probe has to be compared with the screen as it is after Back; against the
            // old base, leftovers of the navigation would be credited to the next tap.
            base = std::move(restored);
            continue;
        }

        if (hold > 0) sleep(context, StepValues::toDuration(hold));
        const auto held = capturePixels(context, "toggle_hold");
        if (!held) return failure("Screenshot failed");
        // Compared with the settled frame, not the base: against the base, a control that kept its
        // new state would itself show up as a change.
        const auto c3 = pixelChangeFraction(settled->view(), held->view(), band, x);
        if (c3.changed()) {
            reverted(x, c3);
            logInfo(context, fmt::format("TOGGLE ROW CONTROL — toggled at {},{} but the app ROLLED THE STATE BACK "
                                         "within {}s — probes: {}",
                                         x, probeY, shortestWithDecimal(hold), RowToggle::probeList(probes)));
            return failure("Control toggled but the app reverted it — the change did not hold");
        }
        // The two branches above have taken the other outcomes, so the verdict holds a Changed
        // here; std::get would throw otherwise. The box comes from c1 and so covers what the tap
        // changed, not what moved during the hold.
        const auto box = std::get<StripChange::Changed>(c1.verdict).box;
        const auto cx = static_cast<int>(box.centerX());
        const auto cy = static_cast<int>(box.centerY());
        const auto w = static_cast<int>(box.width);
        const auto h = static_cast<int>(box.height);
        context.foundElementX = cx;
        context.foundElementY = cy;
        context.foundElementWidth = w;
        context.foundElementHeight = h;
        // Drops the stamp of an earlier element, so that it can't stay beside the new coordinates.
        context.foundElementFrame.reset();
        // The stamp comes from the hold frame already decoded for the comparison.
        ElementFindOutcome stamp;
        stamp.screenshot = held->file;
        stamp.frame = ScreenFrameSignature::fromImage(held->image, context.stepIndex);
        stampFoundFrame(context, stamp);
        probes.push_back(fmt::format("{}:toggled {}", x, RowToggle::summary(c1)));
        logInfo(context, fmt::format("TOGGLE ROW CONTROL — toggled '{}' at {},{}; control located at {},{} ({}×{} px); "
                                     "probes: {}",
                                     target, x, probeY, cx, cy, w, h, RowToggle::probeList(probes)));
        return success("Row control toggled '%@'", {target});
    }
    // Reached when each candidate was a no-op, navigated away or could not be tapped, or when
    // there were no candidates.
    logInfo(context, "TOGGLE ROW CONTROL FAILED — row of '" + target + "' unresponsive at all probed points " +
                         RowToggle::probeList(probes) +
                         " — control disabled, or the screen is not in the expected state; the probes were real "
                         "clicks, so the row may have been left in a changed state");
    return failure("Row control did not react to any probe — it may be disabled, and the probes may have left the row "
                   "changed");
}

} // namespace kelvora
