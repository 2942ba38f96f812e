#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/script/BrickTraceEntry.h"

namespace kelvora {

// How one run went, computed afresh from its session log, its step trace and the test case
// snapshot; never stored.
struct SessionRunSummary {
    struct Failure {
        std::optional<std::int64_t> stepNumber;
        std::string message;
        std::optional<std::string> postMortemPath;

        friend bool operator==(const Failure&, const Failure&) = default;
    };

    // A log line's level tag as the summary reads it.
    enum class Tag { ok, err, warn };

    struct ParsedLine {
        Tag tag = Tag::ok;
        std::optional<std::int64_t> stepNumber;
        std::string message;

        friend bool operator==(const ParsedLine&, const ParsedLine&) = default;
    };

    std::int64_t okStepCount = 0; // distinct steps seen minus the error steps (skipped ones included)
    std::int64_t errorStepCount = 0;
    std::int64_t skippedStepCount = 0;
    std::optional<std::int64_t> plannedStepCount;
    std::optional<Failure> failure;
    std::optional<std::int64_t> stoppedAtStep; // 1-based

    // Nothing only when there is no log path or the log cannot be read as UTF-8 text. Without a
    // trace, the one of "execution_metadata.json" in the folder is read.
    static std::optional<SessionRunSummary> load(const std::optional<std::filesystem::path>& logFilePath,
                                                 const std::optional<std::filesystem::path>& logFolderPath,
                                                 const std::optional<std::string>& testCaseSnapshot,
                                                 std::optional<bool> scriptSucceeded,
                                                 const std::optional<std::vector<BrickTraceEntry>>& trace);

    // "{OK|ERR|WARN} [n] message" after any leading text; assistant lines give nothing.
    static std::optional<ParsedLine> parseLogLine(std::string_view line);
    // The folder's post-mortem screenshot with the highest leading number.
    static std::optional<std::filesystem::path> latestPostMortemPath(const std::optional<std::filesystem::path>& folder);
    // The snapshot's "steps" (or "scenario.steps") array length plus the preflight step.
    static std::optional<std::int64_t> countPlannedSteps(const std::optional<std::string>& snapshot);
    // 1 + the step index of the first stopped entry.
    static std::optional<std::int64_t> stopPoint(const std::vector<BrickTraceEntry>& trace);

    friend bool operator==(const SessionRunSummary&, const SessionRunSummary&) = default;
};

} // namespace kelvora
