// The label search and absence bricks.
#include <fmt/format.h>

#include "engine/bricks/core/BrickExecutor.h"
#include "engine/bricks/screen/ScreenBrickSupport.h"
#include "logs/RunText.h"
#include "support/Text.h"
#include "vision/text/ScreenTextFinder.h"

namespace kelvora {

namespace {

// Kept as a RunText so that the results can nest it as an argument, while the log lines take its
// en() form.
RunText labelNoun() { return BrickExecutor::logText("label"); }

// True for an empty list as well as for one holding nothing but blank texts.
bool nothingRead(const std::vector<std::string>& texts) {
    for (const auto& t : texts) {
        if (!text::trimWhitespaceAndNewlines(t).empty()) return false;
    }
    return true;
}

} // namespace

// Leaves the search to findElement and turns its three outcomes into results. A found label is
// also stored in the context, where swipeElement and pinchElement pick it up.
BrickExecutionResult BrickExecutor::findLabel(const ScriptStep& step, BrickExecutionContext& context) {
    const std::string target = step.targetText.value_or("");
    const auto noun = labelNoun();
    const auto outcome =
        findElement(context, target, step.partialMatch, step.effectiveMatchIndex(), ocrLanguages(step), std::nullopt);

    switch (outcome.kind) {
    case ElementFindOutcome::Kind::found: {
        // Has to run before the width and height are read, since both are dereferenced from the
        // context just below.
        ScreenBrickSupport::storeFoundElement(context, outcome);
        const auto& m = *outcome.match;
        const auto width = std::to_string(*context.foundElementWidth);
        const auto height = std::to_string(*context.foundElementHeight);
        const auto x = std::to_string(m.centerX);
        const auto y = std::to_string(m.centerY);
        const auto read = text::trimWhitespaceAndNewlines(m.text);
        logInfo(context, fmt::format("FOUND {} '{}' — bbox={}×{}px @({},{}), tap=({},{}), read='{}', conf={:.2f}",
                                     text::uppercased(noun.en()), target, width, height,
                                     static_cast<std::int64_t>(m.boundingBox.x),
                                     static_cast<std::int64_t>(m.boundingBox.y), x, y, read, m.confidence));
        // The text read is added when it is not exactly the target: looking for 'Save' and reading
        // 'Save all' reports both, so a partial match shows in the result.
        if (read == target) return success("Found %@ '%@' — %@×%@ px @(%@,%@)", {noun, target, width, height, x, y});
        return success("Found %@ '%@' — %@×%@ px @(%@,%@), read «%@»", {noun, target, width, height, x, y, read});
    }
    case ElementFindOutcome::Kind::ambiguous:
        logInfo(context, fmt::format("ELEMENT AMBIGUOUS — {} '{}', {} candidates", noun.en(), target, outcome.count));
        // An ambiguous search stores no element; whatever an earlier brick found stays in the
        // context.
        return failure("Ambiguous %@ '%@': %lld matches — refine text or set Match Index", {noun, target, outcome.count});
    case ElementFindOutcome::Kind::notFound:
        break;
    }
    // The number of blocks read separates a screen with no recognised text from one whose texts
    // did not match.
    logInfo(context, fmt::format("ELEMENT NOT FOUND — {} '{}' ({} block(s) read)", noun.en(), target,
                                 outcome.recognized.size()));
    return ScreenBrickSupport::notFoundFailure(logText("%@ with text '%@' not found", {noun, target}), target, outcome,
                                               step.partialMatch);
}

// Takes its own screenshot and passes when the query is not found on it. Absence is a claim about
// a screen that was read, so a failed capture or an unreadable image fails the step instead of
// passing it.
BrickExecutionResult BrickExecutor::assertLabelAbsent(const ScriptStep& step, BrickExecutionContext& context) {
    const auto query = text::trimWhitespaceAndNewlines(step.targetText.value_or(""));
    if (query.empty()) return failure("Text to assert absent is required");
    const auto file = context.logFolderURL / (std::to_string(context.stepIndex) + "_assert_absent.png");
    if (!deviceDriver(context)->captureScreenshot(file)) return failure("Screenshot failed");

    const auto result =
        textFinder().findAndAnalyze(query, file, step.partialMatch, 0, std::nullopt, ocrLanguages(step), context.stop);
    // Nothing read from an unreadable screenshot proves nothing absent.
    if (result.unreadable) {
        logInfo(context, "ASSERT-ABSENT FAILED — the screenshot could not be read, so absence cannot be confirmed");
        return failure("Screenshot failed");
    }
    // Matches that come with a case-insensitive recovery do not fail the step: they differ from
    // the query in case alone and are reported as a note on the pass further down.
    if (result.matchCount > 0 && !result.caseInsensitiveRecovery) {
        logInfo(context, fmt::format("ASSERT-ABSENT FAILED — '{}' is still on screen ({} match(es))", query,
                                     result.matchCount));
        return failure("Expected '%@' to be absent but found %lld match(es)", {query, result.matchCount});
    }
    logInfo(context, fmt::format("ASSERT-ABSENT OK — '{}' not on screen (case-sensitive={})", query,
                                 ScreenTextFinder::isSmartCaseSensitive(query) ? "true" : "false"));
    const auto confirmed = logText("Confirmed: '%@' is not on screen", {query});
    if (const auto& recovered = result.caseInsensitiveRecovery) {
        logInfo(context, "ASSERT-ABSENT — but the screen reads '" + *recovered +
                             "': a case-only difference, so the assertion still passes");
        // Returns before the notes below, because the text on the screen already explains the
        // result.
        return {true,
                RunText("%@ %@", "", {confirmed, logText("(but «%@» is — this passed on case alone)", {*recovered})}),
                std::nullopt};
    }
    auto message = RunText::appendingNote(confirmed, caseSensitivityNote(query, result.allTexts, step.partialMatch));
    // A readable screenshot without any text still passes, but the diagnosis is added so that the
    // reader can see how little the pass rests on.
    if (nothingRead(result.allTexts)) {
        message = RunText::appendingNote(message, notFoundDiagnosis(query, result.allTexts, step.partialMatch));
    }
    return {true, std::move(message), std::nullopt};
}

} // namespace kelvora
