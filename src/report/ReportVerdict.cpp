/*
 * A session's status, outcome and summary are condensed into one verdict, which is then worded for
 * the badge, the heading and the line below it. derive settles the kind, steps and message once,
 * and the text methods read those fields. Only the interrupted heading needs more, and takes its
 * step from the run model.
 */
#include "report/ReportVerdict.h"

#include <fmt/format.h>

#include "report/ReportRunModel.h"
#include "report/SessionRunSummary.h"

namespace kelvora {

using Kind = ReportVerdict::Kind;

std::string verdictStepPhrase(std::string_view label, std::string_view word, std::optional<std::int64_t> step,
                              std::optional<std::int64_t> total) {
    if (!step) return std::string(label);
    std::string out = fmt::format("{} {} step {}", label, word, *step);
    if (total) out += fmt::format(" of {}", *total);
    return out;
}

ReportVerdict ReportVerdict::derive(TestSessionStatus status, std::optional<bool> scriptSucceeded,
                                    const std::optional<SessionRunSummary>& summary,
                                    std::optional<std::int64_t> plannedTotal) {
    // The caller's total wins over the summary's; with neither, the phrases leave out "of M".
    const auto total = plannedTotal ? plannedTotal : summary ? summary->plannedStepCount : std::nullopt;
    const auto failure = summary ? summary->failure : std::nullopt;
    const auto failureStep = failure ? failure->stepNumber : std::nullopt;
    const auto failureMessage = failure ? std::optional<std::string>(failure->message) : std::nullopt;
    const auto stopStep = summary ? summary->stoppedAtStep : std::nullopt;

    switch (status) {
    case TestSessionStatus::running: return of(Kind::inProgress);
    case TestSessionStatus::created: return of(Kind::notStarted);
    case TestSessionStatus::completed:
        // An absent outcome differs from false: a completed run without one has no verdict and is
        // not shown as failed.
        if (!scriptSucceeded) return of(Kind::noVerdict);
        if (*scriptSucceeded) return of(Kind::passed);
        return failed(failureStep, total, failureMessage, std::nullopt);
    case TestSessionStatus::stopped:
        // An optional equals false only when it holds false, so an absent outcome goes on to
        // stopped. A recorded failure outranks the stop, whose step is passed along for the
        // headline.
        if (scriptSucceeded == false) return failed(failureStep, total, failureMessage, stopStep);
        return stopped(stopStep, total);
    case TestSessionStatus::interrupted:
        if (scriptSucceeded == false) return failed(failureStep, total, failureMessage, std::nullopt);
        return of(Kind::interrupted);
    }
    return of(Kind::noVerdict);
}

ReportVerdict::Badge ReportVerdict::badge() const {
    switch (kind) {
    case Kind::failed: return {"#ef4444", "❌", "FAILED"};
    case Kind::stopped: return {"#f59e0b", "⏹", "STOPPED"};
    case Kind::passed: return {"#22c55e", "✅", "PASSED"};
    case Kind::interrupted: return {"#f59e0b", "⚡", "INTERRUPTED"};
    case Kind::noVerdict: return {"#a3a3a3", "—", "COMPLETED — no verdict recorded"};
    case Kind::inProgress: return {"#3b82f6", "🔄", "IN PROGRESS"};
    case Kind::notStarted: return {"#a3a3a3", "⏳", "NOT STARTED"};
    }
    return {"#a3a3a3", "—", ""};
}

std::string ReportVerdict::summaryLine(const ReportRunModel& model) const {
    switch (kind) {
    case Kind::failed: return verdictStepPhrase("FAILED", "at", step, total);
    case Kind::stopped: return verdictStepPhrase("STOPPED", "at", step, total);
    case Kind::interrupted: {
        const ReportStep* last = model.lastReachedStep();
        if (!last) return "INTERRUPTED";
        // The total here is the number of rows, because derive leaves step and total empty for
        // this kind.
        return verdictStepPhrase("INTERRUPTED", "after", last->logNumber, static_cast<std::int64_t>(model.steps.size()));
    }
    default: return std::string(badge().label);
    }
}

std::optional<std::string> ReportVerdict::headline() const {
    if (kind == Kind::failed) {
        std::string out = verdictStepPhrase("Failed", "at", step, total);
        if (message && !message->empty()) out += " — " + *message;
        // With all parts present: "Failed at step 3 of 8 — no button · stopped by the operator at
        // step 4".
        if (stoppedAtStep) out += fmt::format(" · stopped by the operator at step {}", *stoppedAtStep);
        return out;
    }
    if (kind == Kind::stopped) {
        if (!step) return "Stopped by the operator";
        return verdictStepPhrase("Stopped", "at", step, total) + " — by the operator";
    }
    return std::nullopt;
}

} // namespace kelvora
