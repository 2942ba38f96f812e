/*
 * Reduces a run's log text to step counts, the failure that ended it and how far it got. load()
 * sends each log line through parseLogLine and folds the results into one set of flags per step
 * number, from which the counts are taken. The remaining figures come from separate sources: the
 * stop point from the step trace, the planned count from the snapshot, the screenshot from the log
 * folder. Each of these may be missing without spoiling the others; only the log itself is
 * required.
 */
#include "report/SessionRunSummary.h"

#include <limits>
#include <map>

#include <nlohmann/json.hpp>

#include "logs/SessionLogService.h"
#include "report/ExecutionMetadataBuilder.h"
#include "support/FileUtil.h"
#include "support/NumberText.h"
#include "support/Text.h"

namespace kelvora {

namespace {

constexpr std::string_view kSummarySeparator = " \xE2\x80\x94 "; // " — "
constexpr std::string_view kSummaryPostMortemSuffix = "_post_mortem.png";

// Gathers what all numbered lines of one step said, since a step may log several tags.
struct StepFlags {
    bool ok = false;
    bool err = false;
    bool warn = false;
};

// A missing folder or a read that throws gives an empty trace, so bad metadata costs the summary
// only its stop point.
std::vector<BrickTraceEntry> traceOfFolder(const std::optional<std::filesystem::path>& folder) {
    if (!folder) return {};
    try {
        if (auto document = ExecutionMetadataBuilder::read(*folder)) return std::move(document->brickTrace);
    } catch (const std::exception&) {
    }
    return {};
}

// "12_post_mortem.png" gives 12; digits that cannot be parsed as a number count as 0.
std::int64_t leadingNumber(std::string_view name) {
    std::size_t end = 0;
    while (end < name.size() && name[end] >= '0' && name[end] <= '9') ++end;
    return parseWholeDecimal(name.substr(0, end)).value_or(0);
}

} // namespace

std::optional<SessionRunSummary::ParsedLine> SessionRunSummary::parseLogLine(std::string_view line) {
    const auto open = line.find('{');
    if (open == std::string_view::npos) return std::nullopt;
    const auto close = line.find('}', open);
    if (close == std::string_view::npos) return std::nullopt;
    // The marker check gets the line from its first brace on, so leading text cannot hide a
    // marker.
    if (SessionLogService::parseLineMarkers(line.substr(open)).isMCP) return std::nullopt;

    ParsedLine out;
    const std::string_view tag = line.substr(open + 1, close - open - 1);
    if (tag == "OK") out.tag = Tag::ok;
    else if (tag == "ERR") out.tag = Tag::err;
    else if (tag == "WARN") out.tag = Tag::warn;
    else return std::nullopt;

    std::string_view rest = line.substr(close + 1);
    while (rest.starts_with(' ')) rest.remove_prefix(1);
    // A known tag without a readable "[n]" still counts as parsed, but has no step number; load()
    // skips such lines.
    if (!rest.starts_with('[')) return out;
    const auto end = rest.find(']');
    if (end == std::string_view::npos) return out;
    const auto number = parseWholeDecimal(rest.substr(1, end - 1));
    if (!number) return out;
    out.stepNumber = number;
    out.message = text::trimWhitespace(SessionLogService::unescapeLineBreaks(rest.substr(end + 1)));
    // Only the text after the first separator is kept: "[3] Tap — Button — gone" gives the message
    // "Button — gone".
    if (const auto at = out.message.find(kSummarySeparator); at != std::string::npos)
        out.message = out.message.substr(at + kSummarySeparator.size());
    return out;
}

std::optional<std::filesystem::path> SessionRunSummary::latestPostMortemPath(
    const std::optional<std::filesystem::path>& folder) {
    if (!folder) return std::nullopt;
    std::error_code ec;
    std::filesystem::directory_iterator it(*folder, ec);
    if (ec) return std::nullopt;
    std::optional<std::string> best;
    std::int64_t bestNumber = 0;
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (ec) return std::nullopt;
        const std::string name = it->path().filename().string();
        if (!name.ends_with(kSummaryPostMortemSuffix)) continue;
        const std::int64_t number = leadingNumber(name);
        // Numbers are compared by value, so 10 beats 9, which text order would reverse. On a tie
        // the first file listed stays.
        if (!best || number > bestNumber) {
            best = name;
            bestNumber = number;
        }
    }
    if (!best) return std::nullopt;
    return *folder / *best;
}

std::optional<std::int64_t> SessionRunSummary::countPlannedSteps(const std::optional<std::string>& snapshot) {
    if (!snapshot) return std::nullopt;
    // With exceptions off, malformed JSON yields a discarded value, which is not an object and so
    // ends in no count.
    const auto j = nlohmann::json::parse(*snapshot, nullptr, /*allow_exceptions=*/false);
    if (!j.is_object()) return std::nullopt;
    const nlohmann::json* steps = nullptr;
    // A top-level "steps" array wins even when empty: "scenario" is then not consulted and the
    // result is nothing.
    if (auto it = j.find("steps"); it != j.end() && it->is_array()) {
        steps = &*it;
    } else if (auto scenario = j.find("scenario"); scenario != j.end() && scenario->is_object()) {
        if (auto inner = scenario->find("steps"); inner != scenario->end() && inner->is_array()) steps = &*inner;
    }
    if (!steps || steps->empty()) return std::nullopt;
    // Five listed steps give 6.
    return static_cast<std::int64_t>(steps->size()) + 1;
}

std::optional<std::int64_t> SessionRunSummary::stopPoint(const std::vector<BrickTraceEntry>& trace) {
    for (const auto& entry : trace) {
        if (!entry.stopped) continue;
        // Adding 1 to the largest value would overflow, which is undefined for signed integers.
        // Otherwise index 4 gives step 5.
        if (entry.stepIndex == std::numeric_limits<std::int64_t>::max()) return std::nullopt;
        return entry.stepIndex + 1;
    }
    return std::nullopt;
}

std::optional<SessionRunSummary> SessionRunSummary::load(const std::optional<std::filesystem::path>& logFilePath,
                                                         const std::optional<std::filesystem::path>& logFolderPath,
                                                         const std::optional<std::string>& testCaseSnapshot,
                                                         std::optional<bool> scriptSucceeded,
                                                         const std::optional<std::vector<BrickTraceEntry>>& trace) {
    if (!logFilePath) return std::nullopt;
    const auto log = readFile(*logFilePath);
    if (!log || !text::isValidUtf8(*log)) return std::nullopt;

    std::map<std::int64_t, StepFlags> steps;
    std::optional<ParsedLine> candidate;
    for (const auto line : text::split(*log, '\n', /*omitEmpty=*/true)) {
        auto parsed = parseLogLine(line);
        if (!parsed || !parsed->stepNumber) continue;
        // The first mention of a number creates its entry, so the map's size is the number of
        // distinct steps.
        StepFlags& flags = steps[*parsed->stepNumber];
        switch (parsed->tag) {
        case Tag::ok: flags.ok = true; break;
        case Tag::err:
            flags.err = true;
            // Each later error replaces the earlier one, leaving the last numbered ERR line as the
            // failure.
            candidate = std::move(parsed);
            break;
        case Tag::warn: flags.warn = true; break;
        }
    }

    SessionRunSummary summary;
    // With step 1 OK, step 2 only WARN, step 3 WARN then OK, and step 4 OK then ERR, there is 1
    // error step, 1 skipped step and 4 - 1 = 3 ok steps.
    for (const auto& [number, flags] : steps) {
        if (flags.err) ++summary.errorStepCount;
        if (flags.warn && !flags.ok && !flags.err) ++summary.skippedStepCount;
    }
    summary.okStepCount = static_cast<std::int64_t>(steps.size()) - summary.errorStepCount;
    // An unknown outcome does not equal false, so it gives no failure even when errors were
    // logged. A failed run without a numbered ERR line gives none either.
    if (scriptSucceeded == false && candidate) {
        const auto postMortem = latestPostMortemPath(logFolderPath);
        summary.failure = Failure{candidate->stepNumber, candidate->message,
                                  postMortem ? std::optional<std::string>(postMortem->string()) : std::nullopt};
    }
    // A trace that is passed in but empty still counts as given, and the folder is not read.
    summary.stoppedAtStep = stopPoint(trace ? *trace : traceOfFolder(logFolderPath));
    summary.plannedStepCount = countPlannedSteps(testCaseSnapshot);
    return summary;
}

} // namespace kelvora
