// Element search by on-screen text and the notes around it.
#include <algorithm>
#include <numeric>

#include <fmt/format.h>

#include "domain/script/BrickCatalogue.h"
#include "engine/bricks/core/BrickExecutor.h"
#include "engine/bricks/core/RememberedScreenSizes.h"
#include "logs/RunText.h"
#include "support/AppLogger.h"
#include "support/GraphemeText.h"
#include "support/Text.h"
#include "vision/text/ScreenImage.h"
#include "vision/text/ScreenTextFinder.h"

namespace kelvora {

namespace {

// Finds an element by its text on a fresh screenshot and explains a search that came up empty. The
// search captures, decodes and recognizes the screen, then reports one match, an ambiguity or
// nothing found. For a match it also keeps a signature of the frame, which the stamping methods
// copy into the context for the later freshness check. After a miss, the diagnosis compares the
// query with the recognized texts, first ignoring case and then by edit distance, and words a hint
// from the result.
constexpr std::string_view findSeparator = "] [FIND] ";

std::string quotedList(const std::vector<std::string>& texts) {
    std::string out;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i) out += ", ";
        out += "'" + texts[i] + "'";
    }
    return out;
}

std::string indexText(std::optional<std::int64_t> index) { return index ? std::to_string(*index) : "not set"; }

// The cast matters where char is signed: bytes from 0x80 up would be negative there and pass the
// test. An empty text counts as ASCII.
bool isAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Both sides of a distance must go through this same folding, or differences in case would count
// as edits.
std::string foldedForDistance(std::string_view s) {
    return ScreenTextFinder::normalizedForMatching(text::lowercased(s));
}

} // namespace

// The outcome is filled in as the steps succeed. After a failed capture it holds just the
// screenshot path, with no recognized texts and no kind assigned, so callers must not expect a
// match, a size or a frame in it.
BrickExecutor::ElementFindOutcome BrickExecutor::findElement(const BrickExecutionContext& context,
                                                             const std::string& query, bool partialMatch,
                                                             std::optional<std::int64_t> matchIndex,
                                                             const std::optional<std::vector<std::string>>& languages,
                                                             const std::optional<ScreenRect>& searchRegion) const {
    ElementFindOutcome outcome;
    const auto name = std::to_string(context.stepIndex) + "_find.png";
    outcome.screenshot = context.logFolderURL / name;
    log(context, "capturing screenshot → " + name, findSeparator);
    auto driver = deviceDriver(context);
    if (!driver->captureScreenshot(outcome.screenshot)) {
        log(context, "SCREENSHOT CAPTURE FAILED", findSeparator);
        return outcome;
    }
    log(context, fmt::format("screenshot saved, size={} bytes", captureFileSize(outcome.screenshot)), findSeparator);
    const auto measured = driver->screenPixelSize(outcome.screenshot);
    if (measured) screenSizes().remember(context.deviceKey(), *measured);
    log(context,
        fmt::format("running Vision OCR for '{}' (partialMatch={}, matchIndex={})", query,
                    partialMatch ? "true" : "false", indexText(matchIndex)),
        findSeparator);

    // One decode serves the recognition, the colours and the frame stamp.
    const auto image = ScreenImage::load(outcome.screenshot);
    // The finder needs a number, so an unset index becomes 0 here. The original optional is still
    // needed below, where unset and 0 lead to different results.
    const auto index = matchIndex.value_or(0);
    const auto result =
        image ? textFinder().findAndAnalyze(query, *image, partialMatch, index, searchRegion, languages, context.stop)
              : textFinder().findAndAnalyze(query, outcome.screenshot, partialMatch, index, searchRegion, languages,
                                            context.stop);
    // The size measured by the driver wins; the decoded image's dimensions are the fallback. If
    // both are missing, the size stays empty.
    if (measured) {
        outcome.screenSize = measured;
    } else if (image) {
        outcome.screenSize = DeviceDriver::PixelSize{image->width(), image->height()};
    }
    outcome.caseInsensitiveRecovery = result.caseInsensitiveRecovery;
    logCaseInsensitiveMatch(context, query, result.caseInsensitiveRecovery);

    const auto texts = quotedList(result.allTexts);
    log(context, fmt::format("Vision recognized {} text block(s): [{}]", result.allTexts.size(), texts), findSeparator);
    const AppLogger direct("BrickExecutor");
    direct.info("[FIND] Vision OCR texts: [" + texts + "]");
    log(context, fmt::format("{} match(es) for '{}'", result.matchCount, query), findSeparator);
    direct.info(fmt::format("[FIND] {} match(es) for '{}' out of {} total", result.matchCount, query,
                            result.allTexts.size()));

    // Two matches for 'OK' with no index stop here, because tapping either would be a guess. With
    // an explicit index of 0 the same screen goes on to the first match.
    if (!matchIndex && result.matchCount >= 2) {
        logInfo(context, fmt::format("AMBIGUOUS — {} match(es) for '{}' and no Match Index set. Refusing to act. "
                                     "Candidates:",
                                     result.matchCount, query));
        // The number printed in brackets counts from 0, so it can be entered as the Match Index as
        // it stands.
        for (std::size_t n = 0; n < result.allCandidates.size(); ++n) {
            const auto& c = result.allCandidates[n];
            const auto& box = c.boundingBox;
            logInfo(context, fmt::format("  [{}] text='{}' conf={:.2f} bbox=(x:{},y:{},w:{},h:{}) tap=({},{})", n,
                                         c.text, c.confidence, static_cast<std::int64_t>(box.x),
                                         static_cast<std::int64_t>(box.y), static_cast<std::int64_t>(box.width),
                                         static_cast<std::int64_t>(box.height), c.centerX, c.centerY));
        }
        logInfo(context, "AMBIGUOUS — to resolve: tighten targetText (smart-case respects uppercase), or set Match "
                         "Index to pick an explicit candidate (0 = the first).");
        outcome.kind = ElementFindOutcome::Kind::ambiguous;
        outcome.count = result.matchCount;
        outcome.candidates = result.allCandidates;
        return outcome;
    }
    if (result.match) {
        log(context, fmt::format("FOUND '{}' conf={:.2f}", result.match->text, result.match->confidence),
            findSeparator);
        outcome.kind = ElementFindOutcome::Kind::found;
        outcome.match = result.match;
        // The signature comes from the same pixels the text was read from. A second capture could
        // already show another screen, and the later comparison would start from the wrong frame.
        if (image) outcome.frame = ScreenFrameSignature::fromImage(*image, context.stepIndex);
        return outcome;
    }
    log(context, fmt::format("'{}' NOT FOUND (matchIndex={})", query, indexText(matchIndex)), findSeparator);
    // The recognized texts are handed over just for a miss, where they feed the diagnosis; the
    // other outcomes leave the list empty.
    outcome.recognized = result.allTexts;
    return outcome;
}

// Picks the recognition languages in order of certainty: the step's own language plus English,
// then English alone if the filled-in texts are all ASCII. An empty result means no language could
// be settled on.
std::optional<std::vector<std::string>> BrickExecutor::ocrLanguages(const ScriptStep& step) {
    const auto& params = BrickCatalogue::entry(step.brickType).descriptor.params;
    // A language stored on a step whose brick does not offer that parameter is ignored, and a
    // blank one falls through to the texts.
    if (params.contains(BrickParam::targetLanguage) && step.targetLanguage) {
        const auto code = text::trimWhitespaceAndNewlines(*step.targetLanguage);
        if (!code.empty()) return ScreenTextFinder::recognitionLanguages({code, "en"});
    }
    bool any = false;
    for (const auto* field : {&step.targetText, &step.secondTargetText, &step.inputText}) {
        if (!*field || text::trimWhitespaceAndNewlines(**field).empty()) continue;
        // One non-ASCII text decides for the whole step: with 'Login' as the target and 'Größe' as
        // the input, no list is returned, whatever the order of the fields.
        if (!isAscii(**field)) return std::nullopt;
        any = true;
    }
    // Blank fields say nothing about the language, so at least one real text is needed before
    // English is chosen.
    if (any) return ScreenTextFinder::recognitionLanguages({"en"});
    return std::nullopt;
}

void BrickExecutor::stampFoundFrame(BrickExecutionContext& context, const ElementFindOutcome& outcome) {
    // An empty frame is assigned too. That clears the stamp of an earlier search, which would
    // otherwise be compared against coordinates it does not belong to.
    context.foundElementFrame = outcome.frame;
    if (!outcome.frame) {
        log(context, "frame stamp unavailable (could not decode " + outcome.screenshot.filename().string() + ")",
            findSeparator);
    }
}

// For callers that hold just a screenshot file. It wraps the path and the decoded signature in an
// outcome, so that a failed decode is logged and clears the stamp in the same way.
void BrickExecutor::stampFoundFrame(BrickExecutionContext& context, const std::filesystem::path& screenshot) {
    ElementFindOutcome outcome;
    outcome.screenshot = screenshot;
    outcome.frame = ScreenFrameSignature::fromFile(screenshot, context.stepIndex);
    stampFoundFrame(context, outcome);
}

// Returns whether a warning was written, which is the case exactly when the match needed case to
// be ignored.
bool BrickExecutor::logCaseInsensitiveMatch(const BrickExecutionContext& context, const std::string& query,
                                            const std::optional<std::string>& recovery) const {
    if (!recovery) return false;
    appendRunLog(context, SessionLogService::LogLevel::warn,
                 logText("CASE-INSENSITIVE MATCH — '%@' matched only with case ignored; the screen reads '%@'. Check "
                         "that reading: a query that has to drop case is usually sitting on a partly misread block.",
                         {query, *recovery}));
    return true;
}

// Tries the explanations from the most to the least specific: nothing was read, the text differs
// in case, a similar text exists, or the screen reads something else. An empty result means there
// is nothing useful to add.
std::optional<RunText> BrickExecutor::notFoundDiagnosis(const std::string& query,
                                                        const std::vector<std::string>& recognized, bool partialMatch) {
    std::vector<std::string> texts;
    for (const auto& t : recognized) {
        auto trimmed = text::trimWhitespaceAndNewlines(t);
        if (!trimmed.empty()) texts.push_back(std::move(trimmed));
    }
    if (texts.empty()) {
        return logText("(nothing was read from this screen — the capture may have failed, or the app is still "
                       "rendering; the run log has the capture line)");
    }
    const auto hit = std::find_if(texts.begin(), texts.end(), [&](const std::string& t) {
        return partialMatch ? text::containsIgnoringCase(t, query) : text::equalsIgnoringCase(t, query);
    });
    if (hit != texts.end()) {
        // The text is there and case played no part in the search, so neither a case note nor a
        // closest text would explain the miss.
        if (!ScreenTextFinder::isSmartCaseSensitive(query)) return std::nullopt;
        auto caseNote = logText("(searched case-sensitively — the query has an uppercase letter; an all-lowercase "
                                "query matches any case)");
        // If the block equals the query apart from case, quoting it adds little. For a partial
        // match such as 'Save' inside 'autosave now', the full block is quoted as well.
        if (text::equalsIgnoringCase(*hit, query)) return caseNote;
        return RunText("%@ %@", "", {caseNote, logText("(it reads «%@» there)", {*hit})});
    }
    const auto closest = closestScreenText(query, texts);
    if (!closest) return std::nullopt;
    const auto d = editDistance(foldedForDistance(query), foldedForDistance(*closest));
    const auto n = static_cast<std::int64_t>(text::graphemes(query).size());
    // Short queries get a fixed allowance of 3 edits, longer ones half their length rounded down:
    // 8 characters allow 4 edits, 9 also allow 4. The length is that of the query as typed, while
    // the distance is taken on the folded texts.
    const bool near = n <= 5 ? d <= 3 : d <= n / 2;
    if (near) return logText("(closest text on screen: «%@»)", {*closest});
    std::string listed;
    // Three texts at most are listed, in the order they were recognized, to keep the message
    // short.
    for (std::size_t i = 0; i < texts.size() && i < 3; ++i) {
        if (i) listed += ", ";
        listed += "«" + texts[i] + "»";
    }
    return logText("(nothing close on screen; it reads: %@)", {listed});
}

std::optional<std::string> BrickExecutor::closestScreenText(const std::string& query,
                                                            const std::vector<std::string>& texts) {
    if (texts.empty()) return std::nullopt;
    const auto folded = foldedForDistance(query);
    // A query that folds to nothing has a distance equal to each text's length, which would merely
    // favour the shortest one, so the first text is returned instead.
    if (folded.empty()) return texts.front();
    std::optional<std::size_t> best;
    std::int64_t bestDistance = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const auto d = editDistance(folded, foldedForDistance(texts[i]));
        // The strict comparison keeps the earliest text on a tie. As the list is not empty, best
        // is set by the first round and can be read after the loop.
        if (!best || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return texts[*best];
}

// Levenshtein distance counted in graphemes, so an accented letter is one edit however many bytes
// it takes. One row of the table is kept and overwritten for each character of a. For 'cat' and
// 'cut' the row goes from 0 1 2 3 to 1 0 1 2, then 2 1 1 2, then 3 2 2 1, and the result is its
// last cell, 1.
std::int64_t BrickExecutor::editDistance(std::string_view a, std::string_view b) {
    const auto x = text::graphemes(a);
    const auto y = text::graphemes(b);
    if (x.empty()) return static_cast<std::int64_t>(y.size());
    if (y.empty()) return static_cast<std::int64_t>(x.size());
    std::vector<std::int64_t> row(y.size() + 1);
    std::iota(row.begin(), row.end(), 0);
    for (std::size_t i = 1; i <= x.size(); ++i) {
        std::int64_t diagonal = row[0];
        row[0] = static_cast<std::int64_t>(i);
        for (std::size_t j = 1; j <= y.size(); ++j) {
            // The old cell must be saved before it is overwritten, since it is the diagonal
            // neighbour of the next column.
            const auto above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[y.size()];
}

} // namespace kelvora
