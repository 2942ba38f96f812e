// The filter and tap brick: types the wanted result into a search field found by its hint, then
// taps the matching row the filtered list shows below the field.
#include "engine/bricks/screen/FilterResults.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>

#include <fmt/format.h>

#include "domain/script/ScriptStep.h"
#include "engine/bricks/core/BrickExecutor.h"
#include "engine/bricks/core/StepValues.h"
#include "engine/bricks/screen/CapturedScreen.h"
#include "engine/bricks/screen/ListLabelFilters.h"
#include "engine/bricks/screen/ScreenBrickSupport.h"
#include "logs/RunText.h"
#include "support/Text.h"
#include "vision/analysis/CaseFolding.h"

namespace kelvora {

namespace {

using namespace std::chrono_literals;

// Seconds spent looking for the field when the step sets no timeout. A shorter timeout is raised
// to the minimum below, so 0.2 becomes 1.0.
constexpr double defaultFieldBudget = 5.0;
constexpr double minimumFieldBudget = 1.0;
constexpr auto fieldRetryPause = 400ms;
constexpr auto focusPause = 800ms;
constexpr auto passPause = 350ms;
// Each pass starts with passPause, so giving up takes at least 12 × 350 ms = 4.2 s, plus the time
// to capture and read the screens.
constexpr int resultPasses = 12;
const std::string label = "FILTER-TAP";

} // namespace

// Sorts the matching labels into three groups by their height against the field. With the field at
// 300 and a tolerance of 24, centres from 276 to 324 are echoes, 275 is above and 325 is a row.
// Labels that do not match are left out of the counts.
FilterResultSearch FilterResults::searchFilterResults(const std::string& result,
                                                      const std::vector<ScreenTextCandidateInfo>& labels,
                                                      std::int64_t fieldCenterY, const ScriptStep& step,
                                                      std::int64_t tolerance) {
    FilterResultSearch search;
    std::vector<ScreenTextCandidateInfo> rows;
    for (const auto& candidate : labels) {
        const auto trimmed = text::trimWhitespaceAndNewlines(candidate.text);
        const bool matches = step.partialMatch ? casefolding::containsIgnoringCase(trimmed, result)
                                               : casefolding::equalsIgnoringCase(trimmed, result);
        if (!matches) continue;
        const auto d = candidate.centerY - fieldCenterY;
        // The echo test has to come before the above test, otherwise a typed query whose centre
        // reads a few pixels high would be counted as static page text.
        if (std::llabs(d) <= tolerance) {
            ++search.echoCount;
        } else if (candidate.centerY < fieldCenterY) {
            ++search.aboveCount;
        } else {
            rows.push_back(candidate);
        }
    }
    // The match index counts rows from the top in reading order, not in the order the labels were
    // handed in, so the sort must come before the pick.
    ListLabelFilters::sortInReadingOrder(rows);
    search.rowCount = static_cast<std::int64_t>(rows.size());
    // A step without an index takes the first row. A negative or too large index leaves hit empty
    // while rowCount stays set, and filterAndTap uses that pair to tell a wrong index from a
    // missing result.
    const auto index = step.effectiveMatchIndex().value_or(0);
    if (index >= 0 && index < search.rowCount) search.hit = rows[static_cast<std::size_t>(index)];
    return search;
}

// Runs in four stages: find the field, tap it for focus, type the result text, then poll the
// screen until a matching row shows. A failure in one stage ends the brick there, and the
// found-element fields of the context are written after the row was tapped.
BrickExecutionResult BrickExecutor::filterAndTap(const ScriptStep& step, BrickExecutionContext& context) {
    // Both texts are trimmed before the empty check, so a step holding nothing but blanks is
    // refused. The labels are trimmed too when they are compared.
    const auto hint = text::trimWhitespaceAndNewlines(step.targetText.value_or(""));
    const auto result = text::trimWhitespaceAndNewlines(step.secondTargetText.value_or(""));
    if (hint.empty()) {
        logInfo(context, "FILTER-TAP FAILED — filter field hint is empty");
        return failure("Filter field hint is required");
    }
    if (result.empty()) {
        logInfo(context, "FILTER-TAP FAILED — result text is empty");
        return failure("Result text is required");
    }
    const auto languages = ocrLanguages(step);
    logInfo(context, "FILTER-TAP — field='" + hint + "', typing+tapping result='" + result + "'");

    const double budget = std::max(minimumFieldBudget, StepValues::timeout(step).value_or(defaultFieldBudget));
    const auto deadline = clock().deadlineAfter(StepValues::toDuration(budget));
    ElementFindOutcome field;
    for (;;) {
        // The hint is looked up as a partial match with index 0, whatever the step says; the
        // step's partialMatch and match index apply to the result rows.
        field = findElement(context, hint, true, 0, languages, std::nullopt);
        if (field.isFound()) break;
        // The deadline is tested after a search, so the field is looked for at least once, and the
        // search that follows the last pause may run past the budget.
        if (clock().steadyNow() >= deadline) {
            logInfo(context, fmt::format("FILTER-TAP FAILED — filter field '{}' not found (waited {}s)", hint,
                                         static_cast<std::int64_t>(budget)));
            return failure("Filter field '%@' not found", {hint});
        }
        sleep(context, fieldRetryPause);
    }
    // This height, taken before the focus tap, is the line that separates echo, rows and page text
    // in each later pass.
    const auto fieldCenterY = field.match->centerY;
    auto driver = deviceDriver(context);
    auto size = ScreenBrickSupport::referenceSize(*this, context);
    if (!driver->tap(ScreenBrickSupport::clampToInt(field.match->centerX), ScreenBrickSupport::clampToInt(fieldCenterY),
                     size.width, size.height)) {
        logInfo(context, "FILTER-TAP FAILED — driver.tap returned false on focus (tap never dispatched)");
        return failure("Focus error on field '%@'", {hint});
    }
    sleep(context, focusPause);

    // The outcome is held until the keyboard has been dealt with: on Android it is dismissed after
    // failed typing too, so that an early return does not leave it covering the screen for the
    // next step.
    const bool typed = typeText(context, result, label);
    if (!typed) logInfo(context, "FILTER-TAP FAILED — typing the query failed");
    if (context.platform == Platform::android) dismissKeyboard(context, label);
    if (!typed) return failure("Text input error '%@'", {result});

    // Holds the last pass that could be read. A later unreadable pass leaves it as it is, so the
    // failure message still has counts to report.
    std::optional<FilterResultSearch> last;
    int pass = 0;
    // The loop ends by break, which leaves pass at the index of the deciding pass; a hit at the
    // first look is therefore logged as 1 poll.
    for (;; ++pass) {
        sleep(context, passPause);
        const auto name = fmt::format("{}_filter_{}.png", context.stepIndex, pass);
        const auto screen = CapturedScreen::capture(*this, context, *driver, context.logFolderURL / name);
        // A screen not captured or not readable costs this pass only.
        const auto labels = screen ? screen->read(false, languages) : std::nullopt;
        if (labels) {
            last = FilterResults::searchFilterResults(result, *labels, fieldCenterY, step, FilterResults::echoTolerance);
            if (last->hit) break;
        }
        if (pass == resultPasses - 1) break;
    }

    if (last && last->hit) {
        const auto& hit = *last->hit;
        if (last->aboveCount >= 1) {
            logInfo(context, fmt::format("FILTER-TAP — {} match(es) above the field discarded as static page text "
                                         "(stand-14 finding 3)",
                                         last->aboveCount));
        }
        const int x = ScreenBrickSupport::clampToInt(hit.centerX);
        const int y = ScreenBrickSupport::clampToInt(hit.centerY);
        // Asked for again because the passes have captured new screens since the focus tap.
        size = ScreenBrickSupport::referenceSize(*this, context);
        if (!driver->tap(x, y, size.width, size.height)) {
            logInfo(context, "FILTER-TAP FAILED — driver.tap returned false on result (tap never dispatched)");
            return failure("Button tap failed '%@'", {hit.text});
        }
        // Stored after the tap went out, so a failed tap leaves the element of an earlier brick in
        // place. The old frame is dropped because it does not describe this point.
        context.foundElementX = x;
        context.foundElementY = y;
        context.foundElementFrame.reset();
        logInfo(context, fmt::format("FILTER-TAP TAPPED — result='{}' at ({},{}) after {} poll(s)", hit.text, x, y,
                                     pass + 1));
        return success("Filtered '%@', tapped '%@'", {result, result});
    }

    // When no pass could be read, all counts are zero and the plain not-found message at the end
    // is chosen.
    const auto counts = last.value_or(FilterResultSearch{});
    const auto index = step.effectiveMatchIndex();
    logInfo(context, fmt::format("FILTER-TAP FAILED — result '{}' not found after filtering by '{}' (last pass: rows={}, "
                                 "above-field={}, echo={}, matchIndex={})",
                                 result, result, counts.rowCount, counts.aboveCount, counts.echoCount,
                                 index ? std::to_string(*index) : std::string("not set")));
    // Rows without a hit mean that the index missed them, for instance index 3 with two rows. This
    // is tested before the static text case because rows below the field are the closer match to
    // what the step wanted.
    if (counts.rowCount >= 1) {
        return failure("Result '%@': %lld row(s) matched, index %lld is out of range",
                       {result, counts.rowCount, index.value_or(0)});
    }
    if (counts.aboveCount >= 1) return failure("Result '%@' matches only static text above the filter field", {result});
    return failure("Result '%@' not found after filtering", {result});
}

} // namespace kelvora
