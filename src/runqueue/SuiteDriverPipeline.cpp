#include "runqueue/SuiteDriverPipeline.h"

#include <algorithm>

namespace kelvora {

void SuiteDriverPipeline::enqueue(RunPlanExecution execution, TimePoint now) {
    if (!current) {
        current = start(std::move(execution), now);
        return;
    }
    execution.phase = ExecutionPhase::scheduled();
    pending.push_back(std::move(execution));
}

RunPlanExecution SuiteDriverPipeline::start(RunPlanExecution execution, TimePoint now) {
    const auto& items = execution.queueItems;
    const auto first = std::find_if(items.begin(), items.end(),
                                    [](const RunPlanQueueItem& item) { return item.status == RunPlanCaseStatus::pending; });
    const auto index = first == items.end() ? 0 : first - items.begin();
    execution.phase = ExecutionPhase::running(index);
    execution.startedAt = now;
    return execution;
}

void SuiteDriverPipeline::markCurrentCase(RunPlanCaseStatus status, TimePoint now) {
    if (current) {
        if (const auto i = current->currentCaseIndex()) {
            auto& items = current->queueItems;
            items[*i].status = status;
            auto j = *i + 1;
            while (j < items.size() && isTerminal(items[j].status)) ++j;
            current->phase = ExecutionPhase::running(static_cast<std::int64_t>(j));
        }
    }
    if (current && !current->queueItems.empty() &&
        std::all_of(current->queueItems.begin(), current->queueItems.end(),
                    [](const RunPlanQueueItem& item) { return isTerminal(item.status); }))
        finish(std::nullopt, now);
}

void SuiteDriverPipeline::finish(std::optional<FinishOutcome> outcome, TimePoint now) {
    if (!current) return;
    auto done = std::move(*current);
    current.reset();
    const auto ended = outcome.value_or(done.derivedOutcome());
    if (ended == FinishOutcome::interrupted) done.closeOpenItems();
    done.phase = ExecutionPhase::finished(ended);
    done.finishedAt = now;
    appendToHistory(std::move(done));
    if (!pending.empty()) {
        auto next = std::move(pending.front());
        pending.erase(pending.begin());
        current = start(std::move(next), now);
    }
}

void SuiteDriverPipeline::appendToHistory(RunPlanExecution execution) {
    history.push_back(std::move(execution));
    if (history.size() > historyLimit) {
        const auto excess = history.size() - historyLimit;
        history.erase(history.begin(), history.begin() + static_cast<std::ptrdiff_t>(excess));
        evictedFromHistory += static_cast<std::int64_t>(excess);
    }
}

void SuiteDriverPipeline::stopAll(TimePoint now) {
    if (current) {
        auto stopped = std::move(*current);
        current.reset();
        stopped.closeOpenItems();
        stopped.phase = ExecutionPhase::finished(FinishOutcome::interrupted);
        stopped.finishedAt = now;
        appendToHistory(std::move(stopped));
    }
    pending.clear();
}

} // namespace kelvora
