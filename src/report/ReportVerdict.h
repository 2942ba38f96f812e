#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "domain/TestSessionStatus.h"

namespace kelvora {

struct ReportRunModel;
struct SessionRunSummary;

// The verdict of a whole run as the report shows it.
struct ReportVerdict {
    enum class Kind { failed, stopped, passed, interrupted, noVerdict, inProgress, notStarted };

    // How a verdict looks: the badge's colour and text, the heading's glyph.
    struct Badge {
        std::string_view colour;
        std::string_view glyph;
        std::string_view label;
    };

    Kind kind = Kind::notStarted;
    std::optional<std::int64_t> step;          // failed, stopped
    std::optional<std::int64_t> total;         // failed, stopped
    std::optional<std::string> message;        // failed
    std::optional<std::int64_t> stoppedAtStep; // failed

    static ReportVerdict failed(std::optional<std::int64_t> step, std::optional<std::int64_t> total,
                                std::optional<std::string> message, std::optional<std::int64_t> stoppedAtStep) {
        return {Kind::failed, step, total, std::move(message), stoppedAtStep};
    }
    static ReportVerdict stopped(std::optional<std::int64_t> step, std::optional<std::int64_t> total) {
        return {Kind::stopped, step, total, std::nullopt, std::nullopt};
    }
    static ReportVerdict of(Kind kind) { return {kind, std::nullopt, std::nullopt, std::nullopt, std::nullopt}; }

    // From the session's status and outcome; the run model plays no part.
    static ReportVerdict derive(TestSessionStatus status, std::optional<bool> scriptSucceeded,
                                const std::optional<SessionRunSummary>& summary, std::optional<std::int64_t> plannedTotal);

    Badge badge() const;
    // The heading's text after the glyph.
    std::string summaryLine(const ReportRunModel& model) const;
    // The line under the subtitle, for failed and stopped runs.
    std::optional<std::string> headline() const;

    friend bool operator==(const ReportVerdict&, const ReportVerdict&) = default;
};

// "label word step N of M", the total only when present; the bare label without a step.
std::string verdictStepPhrase(std::string_view label, std::string_view word, std::optional<std::int64_t> step,
                              std::optional<std::int64_t> total);

} // namespace kelvora
