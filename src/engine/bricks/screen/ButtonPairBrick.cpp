// The button pair search: two texts whose matches stand on one level, such as a dialog's buttons.
#include <fmt/format.h>

#include "engine/bricks/core/BrickExecutor.h"
#include "engine/bricks/screen/CapturedScreen.h"
#include "engine/bricks/screen/ScreenBrickSupport.h"
#include "logs/RunText.h"
#include "vision/analysis/ButtonPairSelector.h"

namespace kelvora {

namespace {

constexpr std::string_view pairFindSeparator = "] [FIND] ";
// Largest vertical distance, in screenshot pixels, between two centres that still count as level.
// The same value goes to the selector and to the refusal list, so both must keep using this
// constant.
constexpr std::int64_t pairSameLevelTolerance = 40;

// Keeps one entry per candidate, in the finder's order. Filtering or sorting here would break the
// search by index that follows the selection, because the selected indices are handed back to the
// finder.
std::vector<ButtonPairSelector::Candidate> candidatesOf(const ScreenTextFindResult& result) {
    std::vector<ButtonPairSelector::Candidate> out;
    out.reserve(result.allCandidates.size());
    for (const auto& c : result.allCandidates) out.push_back({c.centerX, c.centerY});
    return out;
}

// Every same-level combination as the refusal lists it.
std::string sameLevelList(const std::vector<ButtonPairSelector::Candidate>& first,
                          const std::vector<ButtonPairSelector::Candidate>& second) {
    std::string out;
    for (std::size_t i = 0; i < first.size(); ++i) {
        for (std::size_t j = 0; j < second.size(); ++j) {
            const auto& a = first[i];
            const auto& b = second[j];
            // Equal centres mean both texts matched the same spot, which is not a pair of two
            // buttons.
            if (a == b) continue;
            // Subtracts the smaller from the larger, so the order of the two buttons does not
            // matter. Centres at 900 and 930 give 30 and are listed; 900 and 945 give 45 and are
            // skipped. A distance of exactly 40 is still listed.
            const auto dy = a.centerY > b.centerY ? a.centerY - b.centerY : b.centerY - a.centerY;
            if (dy > pairSameLevelTolerance) continue;
            if (!out.empty()) out += ", ";
            out += fmt::format("#{}@({},{})+#{}@({},{})", i, a.centerX, a.centerY, j, b.centerX, b.centerY);
        }
    }
    return out;
}

} // namespace

// Searches one screenshot for both texts, lets the selector choose the two candidates by geometry,
// then stores the one the step asks for in the context. Every failure returns before the found
// element is written, so a failed search leaves the context's earlier found element as it was.
BrickExecutionResult BrickExecutor::findButtonPair(const ScriptStep& step, BrickExecutionContext& context) {
    const std::string first = step.targetText.value_or("");
    const std::string second = step.secondTargetText.value_or("");
    const auto languages = ocrLanguages(step);
    const auto name = std::to_string(context.stepIndex) + "_find_pair.png";
    log(context, "capturing screenshot for button pair → " + name, pairFindSeparator);
    auto driver = deviceDriver(context);
    const auto screen = CapturedScreen::capture(*this, context, *driver, context.logFolderURL / name);
    if (!screen) {
        logInfo(context, "FIND PAIR FAILED — screenshot capture failed");
        return failure("Screenshot failed");
    }

    // Shared failure for both texts. The result is built directly because its message is a
    // formatted text with a diagnosis appended, drawn from the blocks the failed search did read.
    const auto searchFailed = [&](const std::string& which, const std::string& query,
                                  const ScreenTextFindResult& result, const std::string& key) {
        logInfo(context, fmt::format("FIND PAIR FAILED — {} button '{}' not found ({} block(s) read)", which, query,
                                     result.allTexts.size()));
        return BrickExecutionResult{
            false, RunText::appendingNote(logText(key, {query}), notFoundDiagnosis(query, result.allTexts, step.partialMatch)),
            std::nullopt};
    };
    // Both searches run on the same capture, which is what makes their coordinates comparable.
    // Index 0 asks for the first match only, but the selector later works on the full candidate
    // list in the result.
    const auto r1 = screen->find(first, step.partialMatch, 0, languages);
    logCaseInsensitiveMatch(context, first, r1.caseInsensitiveRecovery);
    if (!r1.match) return searchFailed("first", first, r1, "First button '%@' not found");
    const auto r2 = screen->find(second, step.partialMatch, 0, languages);
    logCaseInsensitiveMatch(context, second, r2.caseInsensitiveRecovery);
    if (!r2.match) return searchFailed("second", second, r2, "Second button '%@' not found");

    const auto c1 = candidatesOf(r1);
    const auto c2 = candidatesOf(r2);
    const auto selection = ButtonPairSelector::selectPair(c1, c2, pairSameLevelTolerance);
    // The selector returns either no pair or a pair with a count. The nearest distance is missing
    // when there was no distinct combination to measure, and that case gets its own message below.
    if (const auto* none = std::get_if<ButtonPairSelector::NoPair>(&selection)) {
        const auto closest = none->nearestDistance ? std::to_string(*none->nearestDistance) : std::string("n/a");
        logInfo(context, fmt::format("FIND PAIR FAILED — no same-level pair: '{}' ×{}, '{}' ×{}, closest Δy={}px "
                                     "(tolerance {}px)",
                                     first, c1.size(), second, c2.size(), closest, pairSameLevelTolerance));
        if (!none->nearestDistance) {
            return failure("No same-level pair: '%@' and '%@' resolve to the same block", {first, second});
        }
        return failure("No same-level pair: '%@' ×%@, '%@' ×%@, closest Δy=%@px",
                       {first, std::to_string(c1.size()), second, std::to_string(c2.size()), closest});
    }
    const auto pair = std::get<ButtonPairSelector::Pair>(selection);
    // A pair was chosen, yet with two or more level combinations the choice would be a guess. Two
    // dialogs showing the same two texts on separate rows give a count of 2, and the step is
    // refused with the combinations logged.
    if (pair.sameLevelCount >= 2) {
        logInfo(context, fmt::format("FIND PAIR REFUSED — ambiguous: {} same-level pairs for '{}'/'{}': {}",
                                     pair.sameLevelCount, first, second, sameLevelList(c1, c2)));
        return failure("Ambiguous pair '%@'/'%@': %lld same-level pairs — refine texts",
                       {first, second, pair.sameLevelCount});
    }
    const auto i = static_cast<std::int64_t>(pair.firstIndex);
    const auto j = static_cast<std::int64_t>(pair.secondIndex);
    // A non-zero index means the first match of at least one text was passed over. With a label
    // reading the same as a button higher up the screen, the button may be candidate 1 and the
    // label candidate 0.
    if (i > 0 || j > 0) {
        logInfo(context, fmt::format("PAIR SELECTOR — skipped past match #0: using '{}' #{}, '{}' #{} (an off-level "
                                     "duplicate was rejected by geometry)",
                                     first, i, second, j));
    }

    // The finder's match index of a candidate is its position in the list the selector saw.
    const auto reSearch = [&](const std::string& query, std::int64_t index,
                              const ScreenTextFindResult& initial) -> std::optional<ScreenTextMatch> {
        // The first search already analysed match 0, so its result is reused. Any other index
        // needs a new pass, since the first result holds the match details of index 0 alone. That
        // pass reads the text again and may come back empty, so callers must check.
        if (index == 0) return initial.match;
        auto again = screen->find(query, step.partialMatch, index, languages);
        if (!again.match) {
            logInfo(context, fmt::format("FIND PAIR FAILED — re-analysis of '{}' #{} came back empty (OCR instability "
                                         "between passes)",
                                         query, index));
        }
        return again.match;
    };
    const auto m1 = reSearch(first, i, r1);
    if (!m1) return failure("First button '%@' not found", {first});
    const auto m2 = reSearch(second, j, r2);
    if (!m2) return failure("Second button '%@' not found", {second});

    // Only the value 1 picks the second text; anything else picks the first. The match and the
    // text must be chosen by the same flag, or the log and message would name the wrong button.
    const bool takeSecond = step.pairTargetIndex == 1;
    const auto& match = takeSecond ? *m2 : *m1;
    const auto& selected = takeSecond ? second : first;
    context.foundElementX = ScreenBrickSupport::clampToInt(match.centerX);
    context.foundElementY = ScreenBrickSupport::clampToInt(match.centerY);
    context.foundElementWidth = ScreenBrickSupport::roundHalfAway(match.boundingBox.width);
    context.foundElementHeight = ScreenBrickSupport::roundHalfAway(match.boundingBox.height);
    // A match without a colour clears the stored one, so a colour from an earlier find cannot be
    // taken for this button's. The background colour is handled the same way.
    context.foundTextColor =
        match.textColor ? std::optional(ScreenBrickSupport::hexColor(*match.textColor)) : std::nullopt;
    context.foundBackgroundColor =
        match.backgroundColor ? std::optional(ScreenBrickSupport::hexColor(*match.backgroundColor)) : std::nullopt;
    // The stored point is in this screenshot's pixels: later taps map it with this size.
    if (const auto size = screen->pixelSize()) {
        context.lastScreenshotWidth = size->first;
        context.lastScreenshotHeight = size->second;
    }
    // Carries just the screenshot file and, if the image was decoded, its frame signature tagged
    // with the step index. The other fields keep their defaults.
    ElementFindOutcome stamped;
    stamped.screenshot = screen->file();
    if (screen->image()) stamped.frame = ScreenFrameSignature::fromImage(*screen->image(), context.stepIndex);
    stampFoundFrame(context, stamped);

    const auto x = std::to_string(match.centerX);
    const auto y = std::to_string(match.centerY);
    logInfo(context, fmt::format("FOUND PAIR — '{}' & '{}', stored '{}' at ({},{})", first, second, selected, x, y));
    return success("Found pair '%@' and '%@', selected '%@' @(%@,%@)", {first, second, selected, x, y});
}

} // namespace kelvora
