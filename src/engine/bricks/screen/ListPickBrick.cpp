// The list pick brick: taps a trigger, measures where the list that opened lies, and swipes
// through it until the item shows, then taps the item.
#include "engine/bricks/screen/ListPick.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "domain/script/ScriptStep.h"
#include "engine/bricks/core/BrickExecutor.h"
#include "engine/bricks/core/RememberedScreenSizes.h"
#include "engine/bricks/core/StepValues.h"
#include "engine/bricks/screen/CapturedScreen.h"
#include "engine/bricks/screen/ScreenBrickSupport.h"
#include "logs/RunText.h"
#include "support/FileUtil.h"
#include "support/Text.h"
#include "vision/analysis/CaseFolding.h"
#include "vision/analysis/LabelDelta.h"
#include "vision/text/ScreenTextFinder.h"

namespace kelvora {

namespace {

using Labels = ListLabelFilters::Labels;

constexpr double defaultWaitSeconds = 0.5;
// Used when the step sets no maxSwipes. A budget of 8 allows nine searches of the screen: one
// before the first swipe and one after each of the eight.
constexpr std::int64_t defaultBudget = 8;
constexpr double deltaRadius = 8;
// These stand in only when neither the remembered size nor the session gives a screen size. They
// shape the measured list region and are not passed to the taps or swipes.
constexpr std::int64_t fallbackWidth = 1080;
constexpr std::int64_t fallbackHeight = 2340;
constexpr int swipeMs = 650;

std::string bounds(const ListLabelFilters::ListRegion& r) {
    return fmt::format("x[{}–{}] y[{}–{}]", r.xMin, r.xMax, r.yMin, r.yMax);
}

// The separator carries the opening quote, so labels a and b give 'a', 'b' and an empty vector
// gives an empty string.
std::string quotedTexts(const Labels& labels) {
    std::string out;
    for (const auto& label : labels) out += (out.empty() ? "'" : ", '") + label.text + "'";
    return out;
}

} // namespace

// The region spans label centres, not the list's edges, so a row can lie outside it. A region 600
// wide and 1500 high gets margins 120 and 300, one 399 wide gets 80. At the thresholds both rules
// agree (400 / 5 = 80, 1000 / 5 = 200), so the margin does not jump there.
ListPick::Margins ListPick::searchMargins(const ListLabelFilters::ListRegion& region) {
    const auto width = region.xMax - region.xMin;
    const auto height = region.yMax - region.yMin;
    return {width >= 400 ? width / 5 : 80, height >= 1000 ? height / 5 : 200};
}

// Turns the bounds into origin and size, which is why each margin counts twice in the size: x 100
// to 500 with a margin of 80 becomes x 20 and width 560, so the right edge is 580. The result is
// not clipped to the screen, and the origin can be negative near an edge.
ScreenRect ListPick::searchRect(const ListLabelFilters::ListRegion& region, const Margins& margins) {
    return {static_cast<double>(region.xMin - margins.x), static_cast<double>(region.yMin - margins.y),
            static_cast<double>(region.xMax - region.xMin + 2 * margins.x),
            static_cast<double>(region.yMax - region.yMin + 2 * margins.y)};
}

// Only the centre is tested, so a wide label that reaches outside the area still counts. The input
// order is kept; itemMatches does the sorting.
Labels ListPick::labelsInRegion(const Labels& labels, const ListLabelFilters::ListRegion& region,
                                const Margins& margins) {
    Labels out;
    for (const auto& label : labels) {
        if (label.centerX >= region.xMin - margins.x && label.centerX <= region.xMax + margins.x &&
            label.centerY >= region.yMin - margins.y && label.centerY <= region.yMax + margins.y) {
            out.push_back(label);
        }
    }
    return out;
}

// Labels are trimmed here, but the item is compared as given, so the caller must trim it first.
// The sort matters beyond looks: the step's match index counts into this order.
Labels ListPick::itemMatches(const Labels& labels, const std::string& item, bool partialMatch) {
    Labels out;
    for (const auto& label : labels) {
        const auto trimmed = text::trimWhitespaceAndNewlines(label.text);
        if (partialMatch ? casefolding::containsIgnoringCase(trimmed, item)
                         : casefolding::equalsIgnoringCase(trimmed, item)) {
            out.push_back(label);
        }
    }
    ListLabelFilters::sortInReadingOrder(out);
    return out;
}

// The direction is that of the finger, so up brings later rows into view. For a region with y 400
// to 1400 the height is 1000 and the swipe 600 px long, so up runs from y 1200 to y 600 around the
// centre 900. The lower bound of the clamp gives even a region of no height a swipe of 120 px.
ListPick::SwipePath ListPick::swipePath(const ListLabelFilters::ListRegion& region, SwipeDirection direction) {
    const auto width = region.xMax - region.xMin;
    const auto height = region.yMax - region.yMin;
    const auto cx = (region.xMin + region.xMax) / 2;
    const auto cy = (region.yMin + region.yMax) / 2;
    const auto vertical = std::clamp<std::int64_t>(static_cast<std::int64_t>(static_cast<double>(height) * 0.6), 120, 700);
    const auto horizontal =
        std::clamp<std::int64_t>(static_cast<std::int64_t>(static_cast<double>(width) * 0.6), 120, 500);
    switch (direction) {
    case SwipeDirection::left: return {cx + horizontal / 2, cy, cx - horizontal / 2, cy};
    case SwipeDirection::right: return {cx - horizontal / 2, cy, cx + horizontal / 2, cy};
    case SwipeDirection::up: return {cx, cy + vertical / 2, cx, cy - vertical / 2};
    // Leaves the switch for the return below it, so the function also returns a path for a value
    // outside the cases.
    case SwipeDirection::down: break;
    }
    return {cx, cy - vertical / 2, cx, cy + vertical / 2};
}

// Region and margins are measured once, from the first screen after the trigger tap, and stay
// fixed for the whole search. The captured frame and its labels change with each swipe and must be
// replaced together, because both searches in the loop assume that they describe the same screen.
BrickExecutionResult BrickExecutor::pickFromList(const ScriptStep& step, BrickExecutionContext& context) {
    const auto trigger = text::trimWhitespaceAndNewlines(step.targetText.value_or(""));
    const auto item = text::trimWhitespaceAndNewlines(step.secondTargetText.value_or(""));
    if (trigger.empty()) {
        logInfo(context, "LIST-PICK FAILED — trigger text is empty");
        return failure("Trigger button text is required");
    }
    if (item.empty()) {
        logInfo(context, "LIST-PICK FAILED — list item text is empty");
        return failure("List item text is required");
    }
    const double wait = StepValues::duration(step).value_or(defaultWaitSeconds);
    const auto direction = step.swipeDirection.value_or(SwipeDirection::up);
    // An explicit value below 1 is raised to 1, so at least one swipe may be tried before the step
    // gives up.
    const auto budget = step.maxSwipes ? std::max<std::int64_t>(1, *step.maxSwipes) : defaultBudget;
    const auto languages = ocrLanguages(step);
    logInfo(context, fmt::format("LIST-PICK — trigger='{}', item='{}', dir={}, maxSwipes={}", trigger, item,
                                 toRaw(direction), budget));

    auto driver = deviceDriver(context);
    const auto prefix = std::to_string(context.stepIndex) + "_list_";
    // This must be captured before the trigger is tapped: the list is recognised by the labels
    // that this frame does not have. The same frame is also searched for the trigger.
    const auto baseline = CapturedScreen::capture(*this, context, *driver, context.logFolderURL / (prefix + "a.png"));
    if (!baseline) {
        logInfo(context, "LIST-PICK FAILED — baseline screenshot failed");
        return failure("Screenshot failed");
    }
    // A frame that cannot be read is no empty screen: nothing is swiped on its word.
    const auto unreadable = [&](const std::string& which) {
        logInfo(context, "LIST-PICK FAILED — " + which + " screenshot could not be read");
        return failure("Screenshot failed");
    };
    const auto baselineRead = baseline->read(false, languages);
    if (!baselineRead) return unreadable("baseline");
    const auto& baselineLabels = *baselineRead;
    const auto found = baseline->find(trigger, step.partialMatch, 0, languages);
    logCaseInsensitiveMatch(context, trigger, found.caseInsensitiveRecovery);
    if (!found.match) {
        logInfo(context, "LIST-PICK FAILED — trigger '" + trigger + "' not found");
        return {false,
                RunText::appendingNote(logText("Trigger '%@' not found on screen", {trigger}),
                                       notFoundDiagnosis(trigger, found.allTexts, step.partialMatch)),
                std::nullopt};
    }
    auto size = ScreenBrickSupport::referenceSize(*this, context);
    if (!driver->tap(ScreenBrickSupport::clampToInt(found.match->centerX),
                     ScreenBrickSupport::clampToInt(found.match->centerY), size.width, size.height)) {
        logInfo(context, "LIST-PICK FAILED — driver.tap returned false on trigger (tap never dispatched)");
        return failure("Button tap failed '%@'", {trigger});
    }
    // Gives the list time to open. A frame taken too early would hold few new labels, and the
    // region measured from it would not be the list's.
    sleep(context, StepValues::toDuration(wait));

    auto current = CapturedScreen::capture(*this, context, *driver, context.logFolderURL / (prefix + "b.png"));
    if (!current) {
        logInfo(context, "LIST-PICK FAILED — post-tap screenshot failed");
        return failure("Screenshot failed");
    }
    auto read = current->read(false, languages);
    if (!read) return unreadable("post-tap");
    auto labels = std::move(*read);

    // The list is where the tap made new labels appear.
    const auto appeared = labelDelta(baselineLabels, labels, deltaRadius).added;
    // The remembered pixel size comes first, then the session's screen size, then the fixed
    // fallback. Width and height are chosen separately when the session is asked.
    const auto remembered = rememberedScreenPixelSize(context);
    const auto session = context.session;
    const std::int64_t W = remembered ? remembered->first
                                      : (session && session->avdScreenWidth ? *session->avdScreenWidth : fallbackWidth);
    const std::int64_t H = remembered ? remembered->second
                                      : (session && session->avdScreenHeight ? *session->avdScreenHeight : fallbackHeight);
    const auto region = ListLabelFilters::measureListRegion(appeared, baselineLabels, W, H);
    // Repeats the filtering for the log only; the region is already settled. With fewer than two
    // new labels it falls back to all that appeared inside the band, and with fewer than two of
    // those it logs none.
    auto list = ListLabelFilters::dropEdgeBandLabels(ListLabelFilters::labelsNewSinceBaseline(appeared, baselineLabels), H);
    if (list.size() < 2) list = ListLabelFilters::dropEdgeBandLabels(appeared, H);
    if (list.size() < 2) list.clear();
    const auto [kept, stragglers] = ListLabelFilters::splitStragglers(list);
    logInfo(context, fmt::format("LIST-PICK — list region {} measured from {} label(s) ({} in the raw diff): {}",
                                 bounds(region), kept.size(), appeared.size(), ListLabelFilters::describeLabels(kept)));
    if (!stragglers.empty()) {
        logInfo(context, fmt::format("LIST-PICK — {} straggler(s) kept out of the region: {}", stragglers.size(),
                                     ListLabelFilters::describeLabels(stragglers)));
    }

    const auto margins = ListPick::searchMargins(region);
    // Counts from zero among the matches of the current frame; matches seen before a swipe are not
    // added up.
    const auto index = step.effectiveMatchIndex().value_or(0);
    // Stores the element before the tap: a tap not dispatched still names what it aimed at.
    const auto tapItem = [&](std::int64_t cx, std::int64_t cy) {
        const int x = ScreenBrickSupport::clampToInt(cx);
        const int y = ScreenBrickSupport::clampToInt(cy);
        context.foundElementX = x;
        context.foundElementY = y;
        // Clears the frame, so that one left by an earlier element does not stay beside the new
        // point.
        context.foundElementFrame.reset();
        const auto sizeNow = ScreenBrickSupport::referenceSize(*this, context);
        return driver->tap(x, y, sizeNow.width, sizeNow.height);
    };
    // The loop has no condition of its own and ends only through the returns inside. The counter
    // holds attempted swipes, including those that were not dispatched.
    for (std::int64_t swipes = 0;;) {
        const auto matches = ListPick::itemMatches(ListPick::labelsInRegion(labels, region, margins), item,
                                                   step.partialMatch);
        // The lower bound is checked before the cast to an unsigned type, where a negative index
        // would become huge. An index out of range is no failure yet: the block search below still
        // gets its chance.
        if (index >= 0 && index < static_cast<std::int64_t>(matches.size())) {
            const auto& m = matches[static_cast<std::size_t>(index)];
            if (!tapItem(m.centerX, m.centerY)) {
                logInfo(context, "LIST-PICK FAILED — driver.tap returned false on item (tap never dispatched)");
                return failure("Button tap failed '%@'", {item});
            }
            logInfo(context, fmt::format("LIST-PICK TAPPED — item='{}' at ({},{}) after {} swipe(s)", m.text,
                                         m.centerX, m.centerY, swipes));
            return success("List: tapped '%@' after %lld swipe(s)", {item, swipes});
        }
        const auto rect = ListPick::searchRect(region, margins);
        // The second try is for an item that OCR merged with its neighbours into one block, where
        // comparing whole labels fails. It searches the same frame within the widened region,
        // using the decoded image when there is one and the file otherwise.
        const auto inBlock =
            current->image()
                ? textFinder().findAndAnalyze(item, *current->image(), step.partialMatch, index, rect, languages,
                                              context.stop)
                : textFinder().findAndAnalyze(item, current->file(), step.partialMatch, index, rect, languages,
                                              context.stop);
        if (inBlock.match) {
            const auto& m = *inBlock.match;
            if (!tapItem(m.centerX, m.centerY)) {
                logInfo(context, "LIST-PICK FAILED — driver.tap returned false on merged-block item (tap never "
                                 "dispatched)");
                return failure("Button tap failed '%@'", {item});
            }
            logInfo(context, fmt::format("LIST-PICK TAPPED (merged-block) — item='{}' inside block '{}' at ({},{}) "
                                         "after {} swipe(s)",
                                         item, m.text, m.centerX, m.centerY, swipes));
            return success("List: tapped '%@' after %lld swipe(s)", {item, swipes});
        }

        // Tested after both searches, so the screen left by the last swipe is still searched. With
        // a budget of 1 the order is search, swipe, search, fail.
        if (swipes == budget) {
            logInfo(context, fmt::format("LIST-PICK FAILED — '{}' not found after {} swipe(s). Last screen: [{}]", item,
                                         budget, quotedTexts(labels)));
            return failure("List item '%@' not found after %lld swipes", {item, budget});
        }
        const auto path = ListPick::swipePath(region, direction);
        // The bytes are taken before the swipe, while current still holds the old frame, for the
        // comparison after it.
        const auto before = readFile(current->file());
        const auto screen = rememberedScreenPixelSize(context);
        const bool dispatched =
            driver->swipe(ScreenBrickSupport::clampToInt(path.fromX), ScreenBrickSupport::clampToInt(path.fromY),
                          ScreenBrickSupport::clampToInt(path.toX), ScreenBrickSupport::clampToInt(path.toY),
                          screen ? std::optional<int>(screen->first) : std::nullopt,
                          screen ? std::optional<int>(screen->second) : std::nullopt, swipeMs);
        const auto n = swipes + 1;
        // A refused swipe still uses up one of the budget, which keeps the loop finite when every
        // swipe is refused. No new frame is taken, so the next round searches the same labels
        // again.
        if (!dispatched) {
            logInfo(context, fmt::format("LIST-PICK — swipe {}/{} NOT DISPATCHED (transport refusal); the list did not "
                                         "move, retrying",
                                         n, budget));
            swipes = n;
            continue;
        }
        logInfo(context, fmt::format("LIST-PICK — swipe {}/{} {} ({},{})→({},{})", n, budget, toRaw(direction),
                                     path.fromX, path.fromY, path.toX, path.toY));
        sleep(context, StepValues::toDuration(wait));
        // The swipe number in the name gives each frame its own file: step 3 writes 3_list_s1.png,
        // then 3_list_s2.png.
        auto next = CapturedScreen::capture(*this, context, *driver,
                                            context.logFolderURL / fmt::format("{}s{}.png", prefix, n));
        if (!next) {
            logInfo(context, fmt::format("LIST-PICK FAILED — screenshot after swipe {} failed", n));
            return failure("Screenshot failed");
        }
        // The first swipe may only have started the list moving; from the second on, an identical
        // frame means the list is not moving.
        if (before && swipes != 0) {
            const auto after = readFile(next->file());
            // Equality is byte for byte, so any changed pixel, even outside the list, counts as
            // movement. If either file could not be read, the check is skipped and the search goes
            // on.
            if (after && *after == *before) {
                logInfo(context, fmt::format("LIST-PICK FAILED — swipe {} changed nothing (identical frame, {} bytes); "
                                             "region {} — the gesture missed the list, or the list is at its end",
                                             n, after->size(), bounds(region)));
                return failure("The list did not move — the swipe missed it, or it is already at its end");
            }
        }
        // Frame and labels are replaced only after the comparison, and the counter last, so the
        // next round starts with all three in step.
        current = std::move(next);
        read = current->read(false, languages);
        if (!read) return unreadable(fmt::format("post-swipe {}", n));
        labels = std::move(*read);
        swipes = n;
    }
}

} // namespace kelvora
