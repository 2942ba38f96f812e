/*
 * Four sources that number or name steps in their own ways, the log entries, the trace, the script
 * and the image file names, are merged here into one ordered list of rows. The log and the trace
 * are first reduced to maps with one record per step, and the images to a list per step; build
 * then walks the row numbers upward and looks each one up. Rows must be built in ascending order,
 * because a row's duration starts where the last timed row ended. The query methods only scan the
 * finished rows.
 */
#include "report/ReportRunModel.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "logs/RunText.h"
#include "logs/RunTextBundleCache.h"
#include "report/FootnoteMarkers.h"
#include "report/LogTimestamps.h"
#include "support/NumberText.h"
#include "support/Text.h"

namespace kelvora {

namespace {

using Level = SessionLogService::LogLevel;
using Status = ReportStep::Status;

constexpr std::string_view kSeparator = " \xE2\x80\x94 "; // " — "

// What the log says about one step, gathered over its entries. The flags are set and not cleared
// again, so a step that logged ok and later error carries both; statusOf decides which one counts.
struct LogStep {
    bool ok = false;
    bool error = false;
    bool warn = false;
    std::optional<TimePoint> lastTimestamp;
    std::optional<std::string> lastMessage;
    // Kept apart from lastMessage, so an info or warn line logged after the error does not hide
    // the reason for the failure.
    std::optional<std::string> errorMessage;
    std::optional<std::int64_t> caveatNumber;
};

bool inBounds(std::int64_t number) { return number >= 1 && number <= ReportRunModel::maxStepNumber; }

std::map<std::int64_t, LogStep> logSteps(const std::vector<ReportLogParser::LogEntry>& entries,
                                         const LogTimestamps& timestamps) {
    std::map<std::int64_t, LogStep> steps;
    for (const auto& entry : entries) {
        // A direct command may write its own "[3] ..." line; counting it would change the status,
        // message and end time of script step 3.
        if (entry.origin == SessionLogService::LogOrigin::mcp) continue;
        if (leadingFootnoteMarker(entry.message)) continue;
        auto marker = ReportRunModel::stepMarker(entry.message);
        // The highest key of this map sets the number of rows, so an out-of-range number is
        // dropped before it can create an entry.
        if (!marker || !inBounds(marker->number)) continue;

        std::string text = std::move(marker->text);
        std::optional<std::int64_t> caveat;
        // The footnote mark is cut off before the text is split, so it stays out of the message;
        // its number is looked up later among the definitions from caveatTexts.
        if (auto mark = trailingFootnoteMarker(text)) {
            caveat = mark->number;
            text = std::move(mark->text);
        }
        // Only the part after the first separator is kept: "Tap — found — 2 tries" becomes "found
        // — 2 tries". Text without a separator stays whole. The separator's size is in bytes, as
        // substr needs.
        if (const auto at = text.find(kSeparator); at != std::string::npos) text = text.substr(at + kSeparator.size());

        LogStep& step = steps[marker->number];
        // An entry without a level changes neither flags nor messages, yet it can still supply the
        // caveat and the time below.
        if (entry.level) {
            switch (*entry.level) {
            case Level::ok: step.ok = true; break;
            case Level::error:
                step.error = true;
                step.errorMessage = text;
                break;
            case Level::warn: step.warn = true; break;
            case Level::info: break;
            }
            step.lastMessage = text;
        }
        if (caveat) step.caveatNumber = caveat;
        // The last readable time in entry order wins; a timestamp that cannot be parsed leaves the
        // earlier one in place.
        if (auto at = timestamps.parse(entry.timestamp)) step.lastTimestamp = at;
    }
    return steps;
}

// Later entries replace earlier ones of the same index, except that a stopped entry is not
// replaced by one that is not stopped.
std::map<std::int64_t, const BrickTraceEntry*> traceByIndex(const std::vector<BrickTraceEntry>& trace) {
    // The map points into the caller's vector, so the trace must outlive it and must not be
    // resized meanwhile.
    std::map<std::int64_t, const BrickTraceEntry*> byIndex;
    for (const auto& entry : trace) {
        // The bound is strict because indexes start at 0: index 99,999 is row 100,000, the last
        // one allowed.
        if (entry.stepIndex < 0 || entry.stepIndex >= ReportRunModel::maxStepNumber) continue;
        auto [it, inserted] = byIndex.emplace(entry.stepIndex, &entry);
        if (inserted) continue;
        if (it->second->stopped && !entry.stopped) continue;
        it->second = &entry;
    }
    return byIndex;
}

// Prefers the stored result, resolved for the locale, over the plain message. Both the JSON parse
// and the conversion sit inside the try, so a failure in either leads to resultMessage.
std::optional<std::string> traceMessage(const BrickTraceEntry* entry, std::string_view locale) {
    if (!entry) return std::nullopt;
    if (entry->result) {
        try {
            RunText text;
            from_json(nlohmann::json::parse(*entry->result), text);
            return text.resolved(locale);
        } catch (const std::exception&) {
            // An unreadable stored text falls back to the plain message.
        }
    }
    return entry->resultMessage;
}

// The fold runs left to right and keeps the first option that holds a value. An empty string
// counts as a value and ends the search.
template <class... Options>
std::optional<std::string> firstPresent(const Options&... options) {
    std::optional<std::string> out;
    ((out = out ? out : options), ...);
    return out;
}

// The order of the tests is the precedence: a stopped trace entry beats the log, error beats ok,
// ok beats warn, and the log's levels beat the trace's success flag. A step that logged ok and
// then error is therefore failed.
Status statusOf(std::int64_t row, std::int64_t reached, const BrickTraceEntry* trace, const LogStep* log) {
    if (trace && trace->stopped) return Status::stopped;
    if (log && log->error) return Status::failed;
    if (log && log->ok) return Status::ok;
    if (log && log->warn) return Status::skipped;
    if (trace) return trace->success ? Status::ok : Status::failed;
    // With reached at 3, row 5 is notReached, while row 2 with no trace and no ok, warn or error
    // in the log is skipped.
    if (row > reached) return Status::notReached;
    return Status::skipped;
}

} // namespace

std::string_view toRaw(ReportStep::Status status) {
    switch (status) {
    case Status::ok: return "ok";
    case Status::failed: return "failed";
    case Status::skipped: return "skipped";
    case Status::stopped: return "stopped";
    case Status::notReached: return "notReached";
    }
    return "ok";
}

// Compares against toRaw, so the spellings exist in one place. A new status must also join this
// list, or its text is read as unknown.
std::optional<ReportStep::Status> reportStepStatusFromRaw(std::string_view raw) {
    for (const Status s : {Status::ok, Status::failed, Status::skipped, Status::stopped, Status::notReached})
        if (toRaw(s) == raw) return s;
    return std::nullopt;
}

// The English text doubles as the lookup key, so rewording a caller's literal needs the same
// change in the strings table.
std::string localizedAppText(std::string_view english, std::string_view locale) {
    return RunText::localizedFormat(english, "Localizable", locale, RunTextBundleCache::shared())
        .value_or(std::string(english));
}

std::string genericCaveatText(std::string_view locale) {
    return localizedAppText("This brick can report a false verdict in rare edge cases.", locale);
}

// For "[12] Tap" the bracket closes at position 3, giving number 12 and text "Tap"; "[]" closes at
// 1 and is refused. The range is not checked here, logSteps does that.
std::optional<ReportRunModel::StepMarker> ReportRunModel::stepMarker(std::string_view message) {
    if (!message.starts_with('[')) return std::nullopt;
    const auto close = message.find(']');
    if (close == std::string_view::npos || close == 1) return std::nullopt;
    const auto number = parseWholeDecimal(message.substr(1, close - 1));
    if (!number) return std::nullopt;
    return StepMarker{*number, text::trimWhitespace(message.substr(close + 1))};
}

int ReportRunModel::screenshotRank(std::string_view name) {
    const std::string lower = text::lowercased(name);
    static constexpr std::pair<std::string_view, int> ranks[] = {
        {"_find", 0}, {"_autoperm_after", 2}, {"_autoperm_settle", 3}, {"_autoperm", 1}, {"_final", 4}, {"_post_mortem", 5}};
    // The first match wins, so the longer needles must stand before "_autoperm", which they
    // contain. Otherwise "4_autoperm_after.png" would get rank 1 instead of 2.
    for (const auto& [needle, rank] : ranks)
        if (lower.find(needle) != std::string::npos) return rank;
    return 6;
}

std::map<std::int64_t, std::vector<std::string>> ReportRunModel::screenshotsByStep(
    const std::vector<std::string>& names) {
    std::map<std::int64_t, std::vector<std::string>> byStep;
    for (const auto& name : names) {
        std::size_t digits = 0;
        while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9') ++digits;
        // A name needs digits followed by an underscore: "3_find.png" is filed under 3 and shown
        // in row 4, while "find.png" and "3.png" are left out.
        if (digits == 0 || digits >= name.size() || name[digits] != '_') continue;
        const auto index = parseWholeDecimal(std::string_view(name).substr(0, digits));
        if (!index || *index >= maxStepNumber) continue;
        byStep[*index].push_back(name);
    }
    for (auto& [index, list] : byStep) {
        // Names of equal rank are ordered character by character, so "3_final_10.png" comes before
        // "3_final_2.png".
        std::stable_sort(list.begin(), list.end(), [](const std::string& a, const std::string& b) {
            const int ra = screenshotRank(a), rb = screenshotRank(b);
            return ra != rb ? ra < rb : a < b;
        });
    }
    return byStep;
}

std::map<std::int64_t, std::string> ReportRunModel::caveatTexts(const std::vector<ReportLogParser::LogEntry>& entries) {
    std::map<std::int64_t, std::string> texts;
    for (const auto& entry : entries)
        if (auto marker = leadingFootnoteMarker(entry.message)) texts[marker->number] = std::move(marker->rest);
    return texts;
}

ReportRunModel ReportRunModel::build(const std::vector<ReportLogParser::LogEntry>& entries,
                                     const std::vector<BrickTraceEntry>& trace, const std::vector<ScriptStep>& script,
                                     const std::vector<std::string>& imageFileNames, std::optional<TimePoint> startedAt,
                                     std::string_view locale, const LogTimestamps* timestamps) {
    // Constructed only when the caller passes no reader of its own; it has to live until logSteps
    // returns.
    std::optional<LogTimestamps> machineZone;
    if (!timestamps) machineZone.emplace();
    const auto log = logSteps(entries, timestamps ? *timestamps : *machineZone);
    const auto byIndex = traceByIndex(trace);
    const std::int64_t logMax = log.empty() ? 0 : log.rbegin()->first;
    // The added 1 turns an index into a row number. With log steps up to 3, trace indexes up to 4
    // and a script of 8, reached is 5 and there are 8 rows.
    const std::int64_t traceMax = byIndex.empty() ? 0 : byIndex.rbegin()->first + 1;
    const std::int64_t reached = std::max(logMax, traceMax);
    const std::int64_t rows = std::max(reached, static_cast<std::int64_t>(script.size()));
    if (rows == 0) return {};

    const auto caveats = caveatTexts(entries);
    const auto shots = screenshotsByStep(imageFileNames);
    std::optional<std::string> generic;

    ReportRunModel model;
    model.steps.reserve(static_cast<std::size_t>(rows));
    // The moment from which the next duration is measured: the start of the run at first, then the
    // end of the latest row with a time.
    std::optional<TimePoint> reference = startedAt;
    for (std::int64_t m = 1; m <= rows; ++m) {
        // The log or the trace can reach past the script; such rows have no target and take their
        // type from the trace entry, if there is one.
        const ScriptStep* step = m <= static_cast<std::int64_t>(script.size()) ? &script[static_cast<std::size_t>(m - 1)]
                                                                               : nullptr;
        const auto traceIt = byIndex.find(m - 1);
        const BrickTraceEntry* entry = traceIt == byIndex.end() ? nullptr : traceIt->second;
        const auto logIt = log.find(m);
        const LogStep* logStep = logIt == log.end() ? nullptr : &logIt->second;

        ReportStep row;
        row.logNumber = m;
        row.brickType = step ? std::string(toRaw(step->brickType)) : entry ? entry->brickType : std::string();
        row.target = step ? step->targetSummary() : std::nullopt;
        row.status = statusOf(m, reached, entry, logStep);
        row.attempts = entry ? entry->attempts : std::nullopt;
        if (entry && entry->pausedSeconds && *entry->pausedSeconds > 0) row.pausedSeconds = entry->pausedSeconds;

        const auto fromTrace = traceMessage(entry, locale);
        const std::optional<std::string> none;
        const auto& last = logStep ? logStep->lastMessage : none;
        // A failed row prefers the logged error, a stopped row the trace's text, and the others
        // the last log message, each falling back on what remains.
        switch (row.status) {
        case Status::failed: row.message = firstPresent(logStep ? logStep->errorMessage : none, fromTrace, last); break;
        case Status::stopped: row.message = firstPresent(fromTrace, last); break;
        default: row.message = firstPresent(last, fromTrace); break;
        }

        if (logStep && logStep->caveatNumber) {
            if (auto it = caveats.find(*logStep->caveatNumber); it != caveats.end()) {
                row.caveat = it->second;
            } else {
                // A mark without a definition gets the generic text, which is looked up at most
                // once per build.
                if (!generic) generic = genericCaveatText(locale);
                row.caveat = generic;
            }
        }

        if (logStep && logStep->lastTimestamp) {
            const TimePoint end = *logStep->lastTimestamp;
            if (reference) {
                double seconds = std::chrono::duration<double>(end - *reference).count();
                // Written as a negated comparison so that NaN becomes 0 as well as a negative
                // span, which occurs when the log's time lies before the reference.
                if (!(seconds > 0)) seconds = 0;
                if (entry && entry->pausedSeconds) {
                    // If the reference is 10:00:05 and the row ends at 10:00:20 with 4 seconds
                    // paused, the duration is 15 - 4 = 11.
                    seconds -= *entry->pausedSeconds;
                    if (!(seconds > 0)) seconds = 0;
                }
                row.duration = seconds;
            }
            // Moves on even when no duration could be computed. A row without a time leaves it
            // alone, so that row's time is counted in the next timed row.
            reference = end;
            row.endedAt = end;
        }
        if (auto it = shots.find(m - 1); it != shots.end()) row.screenshots = it->second;
        model.steps.push_back(std::move(row));
    }
    return model;
}

// Like the two searches below, returns a pointer into steps, valid until the vector changes, or
// null when no row matches.
const ReportStep* ReportRunModel::lastReachedStep() const {
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
        if (it->status != Status::notReached) return &*it;
    return nullptr;
}

const ReportStep* ReportRunModel::lastStoppedStep() const {
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
        if (it->status == Status::stopped) return &*it;
    return nullptr;
}

const ReportStep* ReportRunModel::lastFailedStep() const {
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
        if (it->status == Status::failed) return &*it;
    return nullptr;
}

// Skipped and stopped rows count as executed too.
std::int64_t ReportRunModel::executedCount() const {
    return std::count_if(steps.begin(), steps.end(), [](const ReportStep& s) { return s.status != Status::notReached; });
}

} // namespace kelvora
