#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "runqueue/RunPlanExecution.h"
#include "support/Clock.h"

namespace kelvora {

// The suite driver's queue: the execution in progress, the waiting ones (oldest first) and a
// bounded history of finished ones (oldest first). A plain value; its owner serialises changes.
struct SuiteDriverPipeline {
    static constexpr std::size_t historyLimit = 200;

    std::optional<RunPlanExecution> current;
    std::vector<RunPlanExecution> pending;
    std::vector<RunPlanExecution> history;
    std::int64_t evictedFromHistory = 0;

    // Made current at once when nothing is current, else queued as scheduled.
    void enqueue(RunPlanExecution execution, TimePoint now);
    // The execution ready to be current: running at its first pending item (0 when none).
    static RunPlanExecution start(RunPlanExecution execution, TimePoint now);

    void markCurrentCaseDone(TimePoint now) { markCurrentCase(RunPlanCaseStatus::done, now); }
    void markCurrentCaseFailed(TimePoint now) { markCurrentCase(RunPlanCaseStatus::failed, now); }
    void markCurrentCaseStopped(TimePoint now) { markCurrentCase(RunPlanCaseStatus::stopped, now); }
    // Records the current case's status, advances past terminal items and finishes the
    // execution once every item (of at least one) is terminal.
    void markCurrentCase(RunPlanCaseStatus status, TimePoint now);
    // Files the current execution in the history (with the outcome, else its derived one; an
    // interrupted one with its open items closed) and starts the oldest pending one.
    void finish(std::optional<FinishOutcome> outcome, TimePoint now);
    void appendToHistory(RunPlanExecution execution);
    // Files the current execution as interrupted (its open items closed) and drops every
    // pending one without a trace.
    void stopAll(TimePoint now);

    bool isIdle() const { return !current; }
    bool isEmpty() const { return !current && pending.empty(); }
};

} // namespace kelvora
