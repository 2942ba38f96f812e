#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/script/BrickTraceEntry.h"
#include "domain/script/ScriptStep.h"
#include "report/ReportLogParser.h"
#include "support/Clock.h"

namespace kelvora {

class LogTimestamps;

// One row of the report's steps table.
struct ReportStep {
    enum class Status { ok, failed, skipped, stopped, notReached };

    std::int64_t logNumber = 0; // from 1, as the log's "[n] " marker
    std::string brickType;
    std::optional<std::string> target;
    Status status = Status::notReached;
    std::optional<std::int64_t> attempts;
    std::optional<std::string> message;
    std::optional<double> duration; // seconds, pauses removed
    std::optional<double> pausedSeconds;
    std::vector<std::string> screenshots;
    std::optional<std::string> caveat;
    std::optional<TimePoint> endedAt;

    friend bool operator==(const ReportStep&, const ReportStep&) = default;
};

std::string_view toRaw(ReportStep::Status status);
std::optional<ReportStep::Status> reportStepStatusFromRaw(std::string_view raw);

// The report's rows, one per script step, joined from the script, the trace, the log and the
// folder's image files. Rows count from 1, trace indexes and screenshot prefixes from 0.
struct ReportRunModel {
    // A step number or trace index read from a file counts only up to this, so a damaged folder
    // cannot make the model build millions of rows.
    static constexpr std::int64_t maxStepNumber = 100'000;

    std::vector<ReportStep> steps;

    // `timestamps` reads the log's times (the machine's zone when none is given); `locale`
    // resolves run texts and the generic caveat.
    static ReportRunModel build(const std::vector<ReportLogParser::LogEntry>& entries,
                                const std::vector<BrickTraceEntry>& trace, const std::vector<ScriptStep>& script,
                                const std::vector<std::string>& imageFileNames, std::optional<TimePoint> startedAt,
                                std::string_view locale, const LogTimestamps* timestamps = nullptr);

    // The step number of a "[n] …" message and the text after the bracket, trimmed.
    struct StepMarker {
        std::int64_t number = 0;
        std::string text;
    };
    static std::optional<StepMarker> stepMarker(std::string_view message);
    // Image names by the 0-based step index that starts them, find frame first.
    static std::map<std::int64_t, std::vector<std::string>> screenshotsByStep(const std::vector<std::string>& names);
    static int screenshotRank(std::string_view name);
    // The footnote definitions "[^n] text" of the log, any origin; a later one wins.
    static std::map<std::int64_t, std::string> caveatTexts(const std::vector<ReportLogParser::LogEntry>& entries);

    const ReportStep* lastReachedStep() const;
    const ReportStep* lastStoppedStep() const;
    const ReportStep* lastFailedStep() const;
    std::int64_t executedCount() const;

    friend bool operator==(const ReportRunModel&, const ReportRunModel&) = default;
};

// "This brick can report a false verdict in rare edge cases." in the locale.
std::string genericCaveatText(std::string_view locale);
// A text of the application's default strings table in the locale, the English key on a miss.
std::string localizedAppText(std::string_view english, std::string_view locale);

} // namespace kelvora
