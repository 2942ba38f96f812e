// The popup pick brick: taps a trigger, then an item among the labels the tap made appear.
#include <chrono>

#include <fmt/format.h>

#include "engine/bricks/core/BrickExecutor.h"
#include "engine/bricks/core/StepValues.h"
#include "engine/bricks/screen/CapturedScreen.h"
#include "engine/bricks/screen/ListLabelFilters.h"
#include "engine/bricks/screen/PopupPick.h"
#include "engine/bricks/screen/ScreenBrickSupport.h"
#include "logs/RunText.h"
#include "support/NumberText.h"
#include "support/Text.h"
#include "vision/analysis/CaseFolding.h"
#include "vision/analysis/LabelDelta.h"

namespace kelvora {

namespace {

constexpr double popupPickBrickDefaultWaitSeconds = 0.5;
// A post-tap label within this distance of a baseline label with a related text was there before.
constexpr double popupPickBrickDeltaRadius = 8;

bool isExact(const std::string& trimmed, const std::string& item) {
    return trimmed == item || casefolding::equalsIgnoringCase(trimmed, item);
}

std::string point(const ScreenTextCandidateInfo& label) {
    return fmt::format("({},{})", label.centerX, label.centerY);
}

} // namespace

std::vector<ScreenTextCandidateInfo> PopupPick::itemCandidates(const std::vector<ScreenTextCandidateInfo>& labels,
                                                               const std::string& item, bool partialMatch) {
    const auto loweredItem = text::lowercased(item);
    std::vector<ScreenTextCandidateInfo> out;
    for (const auto& label : labels) {
        const auto trimmed = text::trimWhitespaceAndNewlines(label.text);
        const bool hit = partialMatch ? text::lowercased(trimmed).find(loweredItem) != std::string::npos
                                      : isExact(trimmed, item);
        if (hit) out.push_back(label);
    }
    return out;
}

std::vector<ScreenTextCandidateInfo> PopupPick::rankPopupCandidates(const std::vector<ScreenTextCandidateInfo>& candidates,
                                                                    const std::string& item) {
    std::vector<ScreenTextCandidateInfo> exact;
    std::vector<ScreenTextCandidateInfo> others;
    for (const auto& c : candidates) (isExact(text::trimWhitespaceAndNewlines(c.text), item) ? exact : others).push_back(c);
    ListLabelFilters::sortInReadingOrder(exact);
    ListLabelFilters::sortInReadingOrder(others);
    exact.insert(exact.end(), others.begin(), others.end());
    return exact;
}

std::optional<ScreenTextCandidateInfo> PopupPick::firstStageChoice(const std::vector<ScreenTextCandidateInfo>& candidates) {
    if (candidates.empty()) return std::nullopt;
    auto choice = candidates.front();
    for (std::size_t i = 1; i < candidates.size(); ++i) {
        if (ListLabelFilters::readsBefore(candidates[i], choice)) choice = candidates[i];
    }
    return choice;
}

BrickExecutionResult BrickExecutor::tapAndPickFromPopup(const ScriptStep& step, BrickExecutionContext& context) {
    const auto trigger = text::trimWhitespaceAndNewlines(step.targetText.value_or(""));
    const auto item = text::trimWhitespaceAndNewlines(step.secondTargetText.value_or(""));
    if (trigger.empty()) {
        logInfo(context, "POPUP-PICK FAILED — trigger text is empty");
        return failure("Trigger button text is required");
    }
    if (item.empty()) {
        logInfo(context, "POPUP-PICK FAILED — popup item text is empty");
        return failure("Popup item text is required");
    }
    const double wait = StepValues::duration(step).value_or(popupPickBrickDefaultWaitSeconds);
    const auto languages = ocrLanguages(step);
    logInfo(context, "POPUP-PICK — trigger='" + trigger + "', item='" + item +
                         "', waitAfterTap=" + shortestWithDecimal(wait) + "s");

    auto driver = deviceDriver(context);
    const auto prefix = context.logFolderURL / std::to_string(context.stepIndex);
    const auto baseline = CapturedScreen::capture(*this, context, *driver, prefix.string() + "_popup_a.png");
    if (!baseline) {
        logInfo(context, "POPUP-PICK FAILED — baseline screenshot failed");
        return failure("Screenshot failed");
    }
    // Without the baseline every label would count as new, the trigger's own text included.
    const auto before = baseline->read(false, languages);
    if (!before) {
        logInfo(context, "POPUP-PICK FAILED — baseline screenshot could not be read");
        return failure("Screenshot failed");
    }
    logInfo(context, fmt::format("POPUP-PICK — baseline OCR found {} text block(s)", before->size()));

    const auto found = baseline->find(trigger, step.partialMatch, 0, languages);
    logCaseInsensitiveMatch(context, trigger, found.caseInsensitiveRecovery);
    if (!found.match) {
        logInfo(context, "POPUP-PICK FAILED — trigger '" + trigger + "' not found on baseline");
        return {false,
                RunText::appendingNote(logText("Trigger '%@' not found on screen", {trigger}),
                                       notFoundDiagnosis(trigger, found.allTexts, step.partialMatch)),
                std::nullopt};
    }
    const auto& t = *found.match;
    logInfo(context, fmt::format("POPUP-PICK — trigger '{}' at ({},{})", trigger, t.centerX, t.centerY));
    auto size = ScreenBrickSupport::referenceSize(*this, context);
    if (!driver->tap(ScreenBrickSupport::clampToInt(t.centerX), ScreenBrickSupport::clampToInt(t.centerY), size.width,
                     size.height)) {
        logInfo(context, "POPUP-PICK FAILED — driver.tap returned false on trigger (tap never dispatched)");
        return failure("Button tap failed '%@'", {trigger});
    }
    sleep(context, StepValues::toDuration(wait));

    const auto popup = CapturedScreen::capture(*this, context, *driver, prefix.string() + "_popup_b.png");
    const auto after = popup ? popup->read(false, languages) : std::nullopt;
    if (!after) {
        logInfo(context, popup ? "POPUP-PICK FAILED — post-tap screenshot could not be read"
                               : "POPUP-PICK FAILED — post-tap screenshot failed");
        return failure("Screenshot failed");
    }
    logInfo(context, fmt::format("POPUP-PICK — post-tap OCR found {} text block(s)", after->size()));
    const auto delta = labelDelta(*before, *after, popupPickBrickDeltaRadius).added;
    logInfo(context, fmt::format("POPUP-PICK — delta has {} new label(s)", delta.size()));

    const auto candidates = PopupPick::itemCandidates(delta, item, step.partialMatch);
    const auto ranked = PopupPick::rankPopupCandidates(candidates, item);
    if (const auto first = PopupPick::firstStageChoice(candidates);
        first && (ranked.front().text != first->text || ranked.front().centerY != first->centerY)) {
        logInfo(context, "POPUP-PICK — exact match '" + ranked.front().text + "' outranked '" + first->text + "' at " +
                             point(*first) + "; before stage 2 the tap would have gone there");
    }
    const auto index = step.effectiveMatchIndex().value_or(0);
    if (index < 0 || index >= static_cast<std::int64_t>(ranked.size())) {
        logInfo(context, fmt::format("POPUP-PICK FAILED — popup item '{}' not found among {} new label(s)", item,
                                     delta.size()));
        for (std::size_t i = 0; i < delta.size(); ++i) {
            logInfo(context, fmt::format("  new[{}] text='{}' at {}", i, delta[i].text, point(delta[i])));
        }
        return failure("Popup item '%@' not found in delta", {item});
    }
    const auto& picked = ranked[static_cast<std::size_t>(index)];
    const int x = ScreenBrickSupport::clampToInt(picked.centerX);
    const int y = ScreenBrickSupport::clampToInt(picked.centerY);
    context.foundElementX = x;
    context.foundElementY = y;
    context.foundElementFrame.reset();
    size = ScreenBrickSupport::referenceSize(*this, context);
    if (!driver->tap(x, y, size.width, size.height)) {
        logInfo(context, "POPUP-PICK FAILED — driver.tap returned false on item (tap never dispatched)");
        return failure("Button tap failed '%@'", {item});
    }
    logInfo(context, "POPUP-PICK TAPPED — item='" + picked.text + "' at " + point(picked));
    return success("Popup: tapped '%@' at (%@,%@)", {item, std::to_string(x), std::to_string(y)});
}

} // namespace kelvora
