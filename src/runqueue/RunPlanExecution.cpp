#include "runqueue/RunPlanExecution.h"

#include <algorithm>

namespace kelvora {

std::optional<std::int64_t> ExecutionPhase::currentCaseIndex() const {
    if (const auto* i = std::get_if<std::int64_t>(&value_)) return *i;
    return std::nullopt;
}

std::optional<FinishOutcome> ExecutionPhase::outcome() const {
    if (const auto* o = std::get_if<FinishOutcome>(&value_)) return *o;
    return std::nullopt;
}

RunPlanExecution RunPlanExecution::make(RunPlan plan, Platform platform, RunQueueDevice device,
                                        TestFileInfo testFileInfo, RunInitiator initiator, RunSessionOptions options) {
    std::vector<RunPlanQueueItem> items;
    items.reserve(plan.cases.size());
    for (const auto& testCase : plan.cases) items.push_back({Uuid::generate(), testCase, RunPlanCaseStatus::pending, {}});
    return RunPlanExecution{Uuid::generate(),
                            std::move(plan),
                            platform,
                            std::move(device),
                            std::move(testFileInfo),
                            std::move(items),
                            ExecutionPhase::scheduled(),
                            std::nullopt,
                            std::nullopt,
                            initiator,
                            options,
                            std::nullopt};
}

std::optional<std::size_t> RunPlanExecution::currentCaseIndex() const {
    const auto i = phase.currentCaseIndex();
    if (!i || *i < 0 || static_cast<std::size_t>(*i) >= queueItems.size()) return std::nullopt;
    return static_cast<std::size_t>(*i);
}

const RunPlanQueueItem* RunPlanExecution::currentItem() const {
    const auto i = currentCaseIndex();
    return i ? &queueItems[*i] : nullptr;
}

RunPlanQueueItem* RunPlanExecution::currentItem() {
    const auto i = currentCaseIndex();
    return i ? &queueItems[*i] : nullptr;
}

void RunPlanExecution::markCurrentCaseStarted(const std::optional<Uuid>& sessionId, TimePoint now) {
    auto* item = currentItem();
    if (!item || item->status != RunPlanCaseStatus::pending) return;
    item->status = RunPlanCaseStatus::running;
    item->sessionId = sessionId;
    if (!startedAt) startedAt = now;
}

void RunPlanExecution::closeOpenItems() {
    for (auto& item : queueItems) {
        if (item.status == RunPlanCaseStatus::running)
            item.status = RunPlanCaseStatus::stopped;
        else if (item.status == RunPlanCaseStatus::pending)
            item.status = RunPlanCaseStatus::skipped;
    }
}

FinishOutcome RunPlanExecution::derivedOutcome() const {
    const auto any = [&](auto predicate) { return std::any_of(queueItems.begin(), queueItems.end(), predicate); };
    const auto is = [](RunPlanCaseStatus s) { return [s](const RunPlanQueueItem& item) { return item.status == s; }; };
    if (any(is(RunPlanCaseStatus::failed))) return FinishOutcome::someFailed;
    if (any(is(RunPlanCaseStatus::stopped))) return FinishOutcome::interrupted;
    if (any([](const RunPlanQueueItem& item) { return !isTerminal(item.status); })) return FinishOutcome::interrupted;
    // Only done and skipped items are left (or none at all).
    return FinishOutcome::allPassed;
}

} // namespace kelvora
